#include "platform/desktop/qt/settings_defaults.h"

#include <sys/stat.h>

#include <QStandardPaths>
#include <cstdio>

namespace kelvo::platform {

namespace {

QString keyOf(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

// The reason a preferences file cannot be used: something other than a
// regular file stands there. Checked without following a link first; a link
// is judged by what it names (stat never opens, so a FIFO cannot block it).
std::optional<std::string> unusable(const QString& path) {
    const QByteArray native = path.toLocal8Bit();
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return std::nullopt;
    if (S_ISLNK(st.st_mode) && ::stat(native.constData(), &st) != 0) return std::nullopt;
    if (S_ISREG(st.st_mode)) return std::nullopt;
    return path.toStdString() + " is not a file, so preferences start from their defaults and nothing is saved.";
}

}  // namespace

// The native format on Linux is the INI file Kelvo/Kelvo.conf; QSettings
// also reads the organisation's Kelvo.conf in the same folder.
SettingsDefaults::SettingsDefaults() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString& file : {config + "/Kelvo/Kelvo.conf", config + "/Kelvo.conf"})
        if (!unsaved_) unsaved_ = unusable(file);
    if (unsaved_) {
        std::fprintf(stderr, "Kelvo: %s\n", unsaved_->c_str());
        return;
    }
    settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Kelvo", "Kelvo");
}

std::optional<std::string> SettingsDefaults::string(std::string_view key) const {
    if (!settings_) {
        const auto found = memory_.find(key);
        return found == memory_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    QVariant value = settings_->value(keyOf(key));
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

void SettingsDefaults::setString(std::string_view key, std::string_view value) {
    if (!settings_) memory_.insert_or_assign(std::string(key), std::string(value));
    else settings_->setValue(keyOf(key), keyOf(value));
}

void SettingsDefaults::remove(std::string_view key) {
    if (!settings_) {
        if (const auto found = memory_.find(key); found != memory_.end()) memory_.erase(found);
    } else {
        settings_->remove(keyOf(key));
    }
}

}  // namespace kelvo::platform
