#pragma once
// What a clean request (or a request to show one category) aims at.

#include <string>

#include "KelvoIntent/intent_kinds.h"

namespace kelvo::intent {

struct CleanTarget {
    enum class Case { safe, recommended, group, category };

    static CleanTarget safe() { return {Case::safe, {}, {}}; }
    static CleanTarget recommended() { return {Case::recommended, {}, {}}; }
    static CleanTarget group(IntentGroup g) { return {Case::group, g, {}}; }
    static CleanTarget category(std::string id) { return {Case::category, {}, std::move(id)}; }

    Case kind = Case::safe;
    IntentGroup groupValue{};  // meaningful for `group` only
    std::string categoryID;    // meaningful for `category` only

    bool operator==(const CleanTarget&) const = default;
};

}  // namespace kelvo::intent
