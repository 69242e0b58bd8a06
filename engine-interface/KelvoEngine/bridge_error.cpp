/*
 * Turns a boundary failure into text in two forms: a sentence for display and a stable case name.
 * The stream operator joins both. Each switch lists every case without a default, so a new enum
 * value needs an entry in both.
 */
#include "engine-interface/KelvoEngine/bridge_error.h"

namespace kelvo::client {

std::string BridgeError::description() const {
    switch (kind) {
        // The only case that reads message; text stored with any other kind is not shown.
        case Case::enginePanic: return message;
        case Case::bufferOverflow: return "Reading the requested value would read past the end of the buffer";
        case Case::incompleteData: return "The buffer still has data after lifting its containing value";
        case Case::unexpectedOptionalTag: return "Unexpected optional tag; should be 0 or 1";
        case Case::unexpectedEnumCase: return "Raw enum value doesn't match any cases";
        case Case::unexpectedStatusCode: return "The call status code was not one of the codes the engine uses";
        case Case::unexpectedCallError: return "CALL_ERROR but no errorClass specified";
        case Case::unexpectedStaleHandle: return "The object in the handle map has been dropped already";
    }
    // Reached only when kind holds a value outside the enum, for instance after a cast; the result
    // is then empty.
    return {};
}

std::string case_name(BridgeError::Case kind) {
    using Case = BridgeError::Case;
    switch (kind) {
        case Case::enginePanic: return "enginePanic";
        case Case::bufferOverflow: return "bufferOverflow";
        case Case::incompleteData: return "incompleteData";
        case Case::unexpectedOptionalTag: return "unexpectedOptionalTag";
        case Case::unexpectedEnumCase: return "unexpectedEnumCase";
        case Case::unexpectedStatusCode: return "unexpectedStatusCode";
        case Case::unexpectedCallError: return "unexpectedCallError";
        case Case::unexpectedStaleHandle: return "unexpectedStaleHandle";
    }
    return {};
}

std::ostream& operator<<(std::ostream& out, const BridgeError& error) {
    // Gives, for example, "incompleteData: The buffer still has data after lifting its containing
    // value", with no line feed.
    return out << case_name(error.kind) << ": " << error.description();
}

}  // namespace kelvo::client
