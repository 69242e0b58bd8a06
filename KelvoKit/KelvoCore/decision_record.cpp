/*
 * Writes a decision record as a JSON object and reads it back under the same keys, with the
 * decision held as its text.
 */
#include "KelvoKit/KelvoCore/decision_record.h"

#include "KelvoKit/KelvoCore/coded_reader.h"

namespace kelvo::kit {

DecisionRecord::DecisionRecord(std::string assetID, Decision decision, Date decidedAt,
                               std::optional<Date> resurfaceAt)
    : assetID(std::move(assetID)), decision(decision), decidedAt(decidedAt), resurfaceAt(resurfaceAt) {}

CodedForm encode(const DecisionRecord& r) {
    CodedForm form = CodedForm::object();
    form["assetID"] = r.assetID;
    form["decision"] = decision::rawValue(r.decision);
    form["decidedAt"] = r.decidedAt.timeIntervalSince1970;
    // Left out rather than written as null when unset; reading accepts both.
    if (r.resurfaceAt) form["resurfaceAt"] = r.resurfaceAt->timeIntervalSince1970;
    return form;
}

template <>
std::expected<DecisionRecord, CodingError> decode<DecisionRecord>(const CodedForm& form) {
    return readCoded([&] {
        const CodedReader in(form, "");
        const std::string text = in.text("decision");
        const std::optional<Decision> decided = decision::fromRawValue(text);
        // fail() throws, so `decided` holds a case from here on. The decision is read before the
        // other fields, so a form that lacks several keys reports this one.
        if (!decided) in.fail("decision", "Cannot initialize Decision from invalid value " + text);
        return DecisionRecord(in.text("assetID"), *decided, in.date("decidedAt"), in.optionalDate("resurfaceAt"));
    });
}

}  // namespace kelvo::kit
