#pragma once
// The display formatters every page shares, so that sizes, counts, ages and
// paths read the same everywhere. All are pure and may run on any thread.
// Texts are English; only the numbers inside byte counts and counted nouns
// follow the user's locale (digit grouping, decimal separator).

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::format {

// A byte count, file style: "0 KB" for zero, otherwise decimal units with
// adaptive precision, e.g. 48 KB, 1.5 MB, 2 GB, 1.23 GB. Counts above the
// signed 64-bit range are clamped to it rather than wrapped.
std::string bytes(std::uint64_t n);

// An amount a cleanup may free, which is an upper bound because clones and
// snapshots can share space: "≤" directly before `bytes(n)`, e.g. ≤1.5 MB;
// zero is "0 KB" with no sign.
std::string upTo(std::uint64_t n);

// "1 " and the singular for exactly one; otherwise the count with the locale's
// digit grouping, a space and the plural (0 files, -1 apps, 1,204 items).
std::string count(std::int64_t n, std::string_view singular, std::string_view plural);

// How long ago `seconds` (since 1970, UTC) was at `now`, in whole elapsed
// 24-hour periods: "Today", "Yesterday", "12 days ago", "1 month ago",
// "2 months ago", "1 year ago", "10 years ago". A moment of 0 or before means
// none was recorded and reads as a single em dash.
std::string age(std::int64_t seconds, std::int64_t now);

// `p` with the home folder written as "~": the home itself is "~", a path
// below it "~/..."; anything else, including a sibling whose name only starts
// like the home, comes back unchanged. Comparison is exact.
std::string path(std::string_view p, std::string_view home);

// Which of four cost steps `part` of `total` falls in: 1 for a share of 0.6 or
// more (the costliest), 2 from 0.3, 3 from 0.1, 4 below that or when the
// total is zero.
int costStep(std::uint64_t part, std::uint64_t total);

}  // namespace kelvo::format
