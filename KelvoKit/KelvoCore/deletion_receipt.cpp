/*
 * Turns a deletion receipt into a keyed form and back. encode and decode name the same five keys,
 * so a key renamed in one must be renamed in the other. decode works inside readCoded and builds
 * the receipt only once the id text has parsed.
 */
#include "KelvoKit/KelvoCore/deletion_receipt.h"

#include "KelvoKit/KelvoCore/coded_reader.h"

namespace kelvo::kit {

DeletionReceipt::DeletionReceipt(UUID id, Date date, std::int64_t count, std::int64_t bytes, bool bytesAreExact)
    : id(id), date(date), count(count), bytes(bytes), bytesAreExact(bytesAreExact) {}

CodedForm encode(const DeletionReceipt& r) {
    CodedForm form = CodedForm::object();
    form["id"] = r.id.uuidString();
    form["date"] = r.date.timeIntervalSince1970;
    form["count"] = r.count;
    form["bytes"] = r.bytes;
    form["bytesAreExact"] = r.bytesAreExact;
    return form;
}

template <>
std::expected<DeletionReceipt, CodingError> decode<DeletionReceipt>(const CodedForm& form) {
    return readCoded([&] {
        const CodedReader in(form, "");
        const std::string idText = in.text("id");
        const std::optional<UUID> id = UUID::parse(idText);
        // fail has to leave the lambda, because the next line dereferences id.
        if (!id) in.fail("id", "Attempted to decode UUID from invalid UUID string.");
        return DeletionReceipt(*id, in.date("date"), in.integer("count"), in.integer("bytes"),
                               in.boolean("bytesAreExact"));
    });
}

}  // namespace kelvo::kit
