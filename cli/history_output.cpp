/*
 * Renders the journal's batches as one text line each, or as a JSON array that also names each
 * moved, skipped and restored path. Order and figures are taken from the batches as given; nothing
 * is sorted or summed here.
 */
#include "cli/history_output.h"

#include "cli/human.h"
#include "cli/json_output.h"
#include "cli/text_layout.h"
#include "platform/wording_table.h"

namespace kelvo::cli {

void print_history_text(std::ostream& out, const std::vector<Batch>& batches) {
    // Only the text form has a sentence for an empty history; history_json gives an empty array,
    // so scripts still get a document.
    if (batches.empty()) {
        out << platform::shown_text("Nothing moved to the Trash in the last 30 days.") << "\n";
        return;
    }
    for (const auto& b : batches) {
        out << shown(b.batch_id) << "  " << pad_left(human(b.bytes), 10) << "  " << b.moved.size() << " items \u00B7 "
            << b.restorable << " can be put back \u00B7 " << shown(b.source) << "\n";
    }
}

Json history_json(const std::vector<Batch>& batches) {
    Json out = Json::array();
    for (const auto& b : batches) {
        Json moved = Json::array();
        for (const auto& m : b.moved) {
            Json entry = Json::object();
            json_path::put(entry, "original", m.original);
            json_path::put(entry, "trashed", m.trashed);
            entry["bytes"] = m.bytes;
            moved.push_back(std::move(entry));
        }
        Json skipped = Json::array();
        for (const auto& s : b.skipped) {
            Json entry = Json::object();
            json_path::put(entry, "path", s.path);
            entry["reason"] = s.reason;
            skipped.push_back(std::move(entry));
        }
        // The end-to-end test compares this output character by character, so the order of these
        // members is fixed.
        Json batch = Json::object();
        batch["batch_id"] = b.batch_id;
        batch["plan_id"] = b.plan_id;
        batch["at"] = b.at;
        batch["source"] = b.source;
        batch["moved"] = std::move(moved);
        batch["skipped"] = std::move(skipped);
        batch["bytes"] = b.bytes;
        // When a path in the list is not UTF-8, a parallel "restored_bytes" list follows, with
        // null for the entries that are valid.
        json_path::put_list(batch, "restored", b.restored);
        batch["restorable"] = b.restorable;
        out.push_back(std::move(batch));
    }
    return out;
}

}  // namespace kelvo::cli
