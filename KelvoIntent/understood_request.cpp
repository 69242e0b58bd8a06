/*
 * Cuts a request at 2000 characters or 128000 bytes, whichever comes first, and returns a view
 * into the caller's text, which must outlive the result.
 */
#include "KelvoIntent/understood_request.h"

#include "KelvoIntent/graphemes.h"

namespace kelvo::intent {

UnderstoodRequest understoodPart(std::string_view request) {
    constexpr std::size_t kCharacters = UnderstoodRequest::understoodCharacters;
    const std::size_t length = firstCharactersLength(request, kCharacters, 64 * kCharacters);
    return {request.substr(0, length), length < request.size()};
}

}  // namespace kelvo::intent
