#pragma once
// Every test in this binary runs in one pinned locale, whatever the machine's:
// digit grouping, the decimal separator and the order of names follow the
// locale. A test that needs another one sets it for its own duration.

namespace kelvo::testing {

// The pinned locale, for numbers and for the order of names alike.
inline constexpr char kPinnedLocale[] = "en_US";

// Makes `name` (such as "de_DE") the locale of numbers (the LC_ALL setting)
// and ICU's default locale; true when ICU took it.
bool setDefaultLocale(const char* name);

// Sets the default locale for the life of a test, then pins the usual one
// again.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) { setDefaultLocale(name); }
    ~ScopedLocale() { setDefaultLocale(kPinnedLocale); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
};

}  // namespace kelvo::testing
