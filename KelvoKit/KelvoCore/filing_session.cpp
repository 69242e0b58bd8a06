/*
 * Writes a filing session as a keyed form and reads it back under the same four keys. The handled
 * ids travel as a list and become a set again on reading.
 */
#include "KelvoKit/KelvoCore/filing_session.h"

#include "KelvoKit/KelvoCore/coded_reader.h"

namespace kelvo::kit {

CodedForm encode(const FilingSession& session) {
    CodedForm form = CodedForm::object();
    form["albumID"] = session.albumID;
    form["albumTitle"] = session.albumTitle;
    form["since"] = session.since.timeIntervalSince1970;
    CodedForm handled = CodedForm::array();
    // The set's iteration order decides the list's, so equal sessions can encode to differently
    // ordered lists.
    for (const std::string& id : session.handled) handled.push_back(id);
    form["handled"] = std::move(handled);
    return form;
}

template <>
std::expected<FilingSession, CodingError> decode<FilingSession>(const CodedForm& form) {
    return readCoded([&] {
        const CodedReader in(form, "");
        const std::vector<std::string> handled = in.texts("handled");
        return FilingSession(in.text("albumID"), in.text("albumTitle"), in.date("since"),
                             std::unordered_set<std::string>(handled.begin(), handled.end()));
    });
}

}  // namespace kelvo::kit
