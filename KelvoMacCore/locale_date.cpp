/*
 * Writes a moment by choosing a formatter for the style and applying it to the seconds. formatFor
 * compares the current default locale and time zone with those its thread's formatter was built
 * for, and rebuilds on a difference. written then applies the result, or falls back to the bare
 * number when there is none. The formatter stays owned by the thread's slot, so the pointer is
 * used at once and not kept.
 */
#include "KelvoMacCore/locale_date.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>

namespace kelvo::maccore {

namespace {
// Making a formatter costs far more than one use of it, so each thread keeps
// one per style and makes it again only when the default locale or time zone
// has changed since (ICU formatters are not shared between threads).
struct KeptFormat {
    std::string locale;
    icu::UnicodeString zone;
    std::unique_ptr<icu::DateFormat> format;
};

// `count` sizes the array of slots and must stay last.
enum class Kind { mediumDateTime, longDateTime, shortTime, mediumTime, count };

icu::DateFormat* formatFor(Kind kind) {
    thread_local std::array<KeptFormat, std::size_t(Kind::count)> kept;
    KeptFormat& slot = kept[std::size_t(kind)];
    std::string locale = icu::Locale::getDefault().getName();
    icu::UnicodeString zone;
    // createDefault hands over ownership; the temporary frees the zone once its ID has been copied
    // out.
    std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault())->getID(zone);
    // A slot whose formatter could not be made stays null, so the next call tries again.
    if (slot.format && slot.locale == locale && slot.zone == zone) return slot.format.get();
    switch (kind) {
    case Kind::mediumDateTime:
        slot.format.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort));
        break;
    case Kind::longDateTime:
        slot.format.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kLong, icu::DateFormat::kShort));
        break;
    case Kind::shortTime: slot.format.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort)); break;
    case Kind::mediumTime: slot.format.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium)); break;
    case Kind::count: break;
    }
    slot.locale = std::move(locale);
    slot.zone = std::move(zone);
    return slot.format.get();
}

std::string written(const icu::DateFormat* format, std::int64_t secondsSince1970) {
    if (!format) return std::to_string(secondsSince1970);
    icu::UnicodeString text;
    // ICU counts in milliseconds, so 2 seconds become 2000.0. Converting to floating point before
    // multiplying avoids integer overflow for large values.
    format->format(static_cast<UDate>(secondsSince1970) * 1000.0, text);
    std::string out;
    return text.toUTF8String(out);
}
}  // namespace

std::string localeDateTime(std::int64_t secondsSince1970, DateStyle style) {
    return written(formatFor(style == DateStyle::longDate ? Kind::longDateTime : Kind::mediumDateTime), secondsSince1970);
}

std::string localeTimeOfDay(std::int64_t secondsSince1970, TimeStyle style) {
    return written(formatFor(style == TimeStyle::shortTime ? Kind::shortTime : Kind::mediumTime), secondsSince1970);
}

}  // namespace kelvo::maccore
