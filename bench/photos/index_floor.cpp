// The floor for `kelvo-photos index`: a bare loop that reads the rows the
// index reads from a folder library's database (every fetchable asset, then
// each one's resources) with sqlite3 and makes one lstat per resource.
// Prints "assets=N resources=N bytes=N".
//
//   kelvo-photos-index-floor LIBRARY

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvo-photos-index-floor LIBRARY\n");
        return 2;
    }
    const std::string root = argv[1];
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((root + "/database/Photos.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_stmt* assets = nullptr;
    sqlite3_stmt* resources = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT id, media_type, subtypes, created, width, height, duration, favorite, burst "
                       "FROM assets WHERE trashed IS NULL AND hidden = 0 AND (source & 5) != 0 "
                       "AND media_type IN (1, 2) AND (burst IS NULL OR burst_pick = 1) ORDER BY created",
                       -1, &assets, nullptr);
    sqlite3_prepare_v2(db, "SELECT type, path FROM resources WHERE asset_id = ? ORDER BY ordinal", -1, &resources,
                       nullptr);
    std::int64_t count = 0, files = 0, bytes = 0;
    while (sqlite3_step(assets) == SQLITE_ROW) {
        ++count;
        sqlite3_reset(resources);
        sqlite3_bind_text(resources, 1, reinterpret_cast<const char*>(sqlite3_column_text(assets, 0)), -1,
                          SQLITE_TRANSIENT);
        while (sqlite3_step(resources) == SQLITE_ROW) {
            ++files;
            const std::string path = root + "/" + reinterpret_cast<const char*>(sqlite3_column_text(resources, 1));
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0) bytes += st.st_size;
        }
    }
    sqlite3_finalize(assets);
    sqlite3_finalize(resources);
    sqlite3_close(db);
    std::printf("assets=%lld resources=%lld bytes=%lld\n", static_cast<long long>(count),
                static_cast<long long>(files), static_cast<long long>(bytes));
    return 0;
}
