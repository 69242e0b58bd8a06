/*
 * Renders an engine failure as text in two forms that share one helper, so the description is the
 * streamed text behind a type prefix.
 */
#include "engine-interface/KelvoEngine/kelvo_error.h"

namespace kelvo::client {

namespace {

std::string rendered(const KelvoError& error) {
    std::string out = "Failed(message: \"";
    for (const char c : error.message) {
        // The message a"b comes out as a\"b.
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\")";
}

}  // namespace

std::string KelvoError::errorDescription() const { return "KelvoEngine.KelvoError." + rendered(*this); }

std::ostream& operator<<(std::ostream& out, const KelvoError& error) { return out << rendered(error); }

}  // namespace kelvo::client
