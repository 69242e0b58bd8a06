/*
 * Finds each enum's serialized name in its table in the header, so a new value needs an entry
 * there too.
 */
#include "engine/cleanup/junk_enums.h"

namespace kelvo::cleanup {

std::string_view serialized_name(CategoryGroup group) { return enumName(kCategoryGroupNames, group); }

std::string_view serialized_name(CategoryAction action) { return enumName(kCategoryActionNames, action); }

std::string_view serialized_name(JunkSafety safety) { return enumName(kJunkSafetyNames, safety); }

}  // namespace kelvo::cleanup
