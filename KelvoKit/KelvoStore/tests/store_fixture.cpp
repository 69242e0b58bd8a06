#include "KelvoKit/KelvoStore/tests/store_fixture.h"

#include <gtest/gtest.h>

namespace kelvo::kit::testing {

Calendar newYorkCalendar() { return Calendar("America/New_York", "en_US"); }

RawDatabase::RawDatabase(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
}

RawDatabase::~RawDatabase() { sqlite3_close(db_); }

void RawDatabase::exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << (message ? message : "?");
    }
    sqlite3_free(message);
}

std::vector<std::string> RawDatabase::column(const std::string& sql) {
    std::vector<std::string> values;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        return values;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        values.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    sqlite3_finalize(statement);
    return values;
}

AssetRecord photo(std::string id, std::optional<Date> created) {
    return AssetRecord(std::move(id), MediaKind::photo, created, 4'032, 3'024, 0, 3'048'192, true, false, false,
                       false, std::nullopt);
}

ImageSignals signalsFor(std::string id, std::vector<float> print, std::int64_t version) {
    return ImageSignals(std::move(id), std::move(print), 0.5f, false, std::nullopt, 80.0, version);
}

}  // namespace kelvo::kit::testing
