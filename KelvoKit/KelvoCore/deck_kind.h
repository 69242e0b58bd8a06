#pragma once
// Which review deck: one month, on this day, largest first, videos,
// screenshots, a random batch, an album, or the unsure decisions now due.

#include <string>
#include <variant>

#include "KelvoKit/KelvoCore/coded_form.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/month_key.h"

namespace kelvo::kit {

class KELVOKIT_API DeckKind {
public:
    struct Month {
        MonthKey key;
        friend bool operator==(const Month&, const Month&) = default;
    };
    struct OnThisDay {
        friend bool operator==(OnThisDay, OnThisDay) = default;
    };
    struct Largest {
        friend bool operator==(Largest, Largest) = default;
    };
    struct Videos {
        friend bool operator==(Videos, Videos) = default;
    };
    struct Screenshots {
        friend bool operator==(Screenshots, Screenshots) = default;
    };
    struct Random {
        friend bool operator==(Random, Random) = default;
    };
    struct Album {
        std::string id;
        std::string title;
        friend bool operator==(const Album&, const Album&) = default;
    };
    struct Unsure {
        friend bool operator==(Unsure, Unsure) = default;
    };
    // In declaration order; the index is the case's position.
    using Case = std::variant<Month, OnThisDay, Largest, Videos, Screenshots, Random, Album, Unsure>;

    static DeckKind month(MonthKey key) { return DeckKind(Month{key}); }
    static DeckKind onThisDay() { return DeckKind(OnThisDay{}); }
    static DeckKind largest() { return DeckKind(Largest{}); }
    static DeckKind videos() { return DeckKind(Videos{}); }
    static DeckKind screenshots() { return DeckKind(Screenshots{}); }
    static DeckKind random() { return DeckKind(Random{}); }
    static DeckKind album(std::string id, std::string title) {
        return DeckKind(Album{std::move(id), std::move(title)});
    }
    static DeckKind unsure() { return DeckKind(Unsure{}); }

    const Case& value() const { return value_; }

    // The month's title in the current locale; the album's own title; the
    // six fixed titles looked up in KelvoCore's bundle ("Random 20" whatever
    // the batch size).
    std::string title() const;

    friend bool operator==(const DeckKind&, const DeckKind&) = default;

private:
    explicit DeckKind(Case value) : value_(std::move(value)) {}
    Case value_;
};

// {"<case>": {...}}: "month" nests {"_0": MonthKey}, "album" {"id", "title"},
// the others an empty object. Reading needs exactly one known case key.
KELVOKIT_API CodedForm encode(const DeckKind& kind);
template <>
KELVOKIT_API std::expected<DeckKind, CodingError> decode<DeckKind>(const CodedForm& form);

// The case and its payload.
KELVOKIT_API std::size_t hashValue(const DeckKind& kind);

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::DeckKind> {
    std::size_t operator()(const kelvo::kit::DeckKind& kind) const noexcept { return kelvo::kit::hashValue(kind); }
};
