#include "platform/desktop/qt/settings_defaults.h"

namespace kelvo::platform {

namespace {
QString keyOf(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }
}  // namespace

// The native format on Linux is the INI file Kelvo/Kelvo.conf.
SettingsDefaults::SettingsDefaults() : settings_(QSettings::NativeFormat, QSettings::UserScope, "Kelvo", "Kelvo") {}

std::optional<std::string> SettingsDefaults::string(std::string_view key) const {
    QVariant value = settings_.value(keyOf(key));
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

void SettingsDefaults::setString(std::string_view key, std::string_view value) {
    settings_.setValue(keyOf(key), keyOf(value));
}

void SettingsDefaults::remove(std::string_view key) { settings_.remove(keyOf(key)); }

}  // namespace kelvo::platform
