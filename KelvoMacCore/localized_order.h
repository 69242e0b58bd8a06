#pragma once
// Orders names the way a person expects in their language, ignoring case:
// "apple" before "Banana", and "Foo" equal to "foo" (so a stable sort keeps
// such names in the order they were found). Accents still count.

#include <unicode/uversion.h>

#include <memory>
#include <string_view>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace kelvo::maccore {

class LocalizedCaseInsensitiveOrder {
public:
    // Uses the user's locale (from the environment); the C/POSIX locale, whose
    // collation puts every capital before every small letter, is read as the
    // language-neutral order instead.
    LocalizedCaseInsensitiveOrder();

    // True when `a` sorts before `b`. Copies share one collator; use one
    // order per thread.
    bool operator()(std::string_view a, std::string_view b) const;

private:
    std::shared_ptr<const icu::Collator> collator_;  // null when ICU has no collation data
};

}  // namespace kelvo::maccore
