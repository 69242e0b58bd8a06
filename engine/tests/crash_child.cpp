// A process for the crash tests to kill: it makes an engine over the given
// home and data folders (which recovers what an earlier kill cut short), then
// either moves everything under <home>/items to the Trash in one plan, or
// puts every batch of the history back.
//
//   kelvo_crash_child execute HOME DATA
//   kelvo_crash_child restore HOME DATA

#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/trash/system_trash.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kelvo_crash_child execute|restore HOME DATA\n");
        return 2;
    }
    const std::string mode = argv[1];
    auto engine = kelvo::Engine::create(argv[2], argv[3], std::make_unique<kelvo::trash::SystemTrash>());
    if (!engine) return 1;
    if (mode == "restore") {
        for (const auto& batch : (*engine)->batches()) {
            if (!(*engine)->restore(batch.batch_id)) return 1;
        }
        return 0;
    }
    const std::string items = std::string(argv[2]) + "/items";
    std::vector<kelvo::PlanRequest> requests;
    if (DIR* dir = ::opendir(items.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") requests.push_back({items + "/" + name, std::nullopt, 1});
        }
        ::closedir(dir);
    }
    auto made = (*engine)->make_plan(std::move(requests), "crash-test");
    const auto token = (*engine)->confirm(made.plan.id);
    if (!token) return 1;
    return (*engine)->execute(made.plan.id, *token) ? 0 : 1;
}
