#pragma once
// The record of one deletion of photos from the library.

#include <cstdint>

#include "KelvoKit/KelvoCore/coded_form.h"
#include "KelvoKit/KelvoCore/date.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/hash_fields.h"
#include "KelvoKit/KelvoCore/uuid.h"

namespace kelvo::kit {

struct KELVOKIT_API DeletionReceipt {
    // How long deleted photos stay in Recently Deleted before they are purged.
    static constexpr double kRecentlyDeletedSeconds = 2'592'000;  // 30 days

    UUID id;  // fresh for each deletion
    Date date;
    std::int64_t count;
    std::int64_t bytes;  // sum of the photos' fileSize
    bool bytesAreExact;  // every photo's fileSizeIsExact was true

    // Stores every field as given; checks nothing.
    DeletionReceipt(UUID id, Date date, std::int64_t count, std::int64_t bytes, bool bytesAreExact);

    Date autoPurgeDate() const { return date.adding(kRecentlyDeletedSeconds); }

    friend bool operator==(const DeletionReceipt&, const DeletionReceipt&) = default;
};

KELVOKIT_API CodedForm encode(const DeletionReceipt& receipt);
template <>
KELVOKIT_API std::expected<DeletionReceipt, CodingError> decode<DeletionReceipt>(const CodedForm& form);

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::DeletionReceipt> {
    std::size_t operator()(const kelvo::kit::DeletionReceipt& r) const noexcept {
        return kelvo::kit::hashFields(r.id, r.date, r.count, r.bytes, r.bytesAreExact);
    }
};
