/*
 * Gives the store's tests fixed sample values and a raw SQL connection whose failures become
 * non-fatal gtest failures, so the test runs on. RawDatabase keeps no connection when the open
 * fails, and exec and column then do nothing, so a bad path is reported once and not again by each
 * call.
 */
#include "KelvoKit/KelvoStore/tests/store_fixture.h"

#include <gtest/gtest.h>

namespace kelvo::kit::testing {

Calendar newYorkCalendar() { return Calendar("America/New_York", "en_US"); }

RawDatabase::RawDatabase(const std::string& path) {
    auto db = platform::SqliteDatabase::open(path, platform::SqliteLinks::follow);
    if (!db) ADD_FAILURE() << "cannot open " << path << ": " << db.error().message;
    else db_.emplace(std::move(*db));
}

void RawDatabase::exec(const std::string& sql) {
    if (!db_) return;
    if (auto done = db_->execute(sql); !done) ADD_FAILURE() << sql << ": " << done.error().message;
}

std::vector<std::string> RawDatabase::column(const std::string& sql) {
    std::vector<std::string> values;
    if (!db_) return values;
    auto statement = db_->prepare(sql);
    if (!statement) {
        ADD_FAILURE() << sql << ": " << statement.error().message;
        return values;
    }
    for (auto row = statement->step(); row && *row; row = statement->step())
        values.push_back(statement->optionalText(0).value_or("NULL"));
    return values;
}

AssetRecord photo(std::string id, std::optional<Date> created) {
    // Only the id and date vary, so records made with the same date differ by id alone. 3'048'192
    // is 4'032 x 3'024 / 4.
    return AssetRecord(std::move(id), MediaKind::photo, created, 4'032, 3'024, 0, 3'048'192, true, false, false,
                       false, std::nullopt);
}

ImageSignals signalsFor(std::string id, std::vector<float> print, std::int64_t version) {
    return ImageSignals(std::move(id), std::move(print), 0.5f, false, std::nullopt, 80.0, version);
}

}  // namespace kelvo::kit::testing
