// A walk through one cleanup in a scratch folder: make a plan, confirm it,
// move its items to the Trash, read the history and put the batch back.
// Everything happens inside a temporary folder, its own Trash included.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/engine.h"
#include "engine/system_trash.h"

namespace {

namespace fs = std::filesystem;

// Not derived from std::exception, so main needs a catch of its own for it.
struct Failure {
    std::string what;
};

// Parents are made first because an output stream creates a file but no folders. The temporary
// stream closes at the end of its statement, so the bytes are written out before the engine looks
// at the file.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so the closing comparison in run counts a
// missing file as a mismatch.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int run() {
    // mkdtemp replaces the six X in place, so it needs the string's own buffer, and tmpl holds the
    // real folder name afterwards.
    std::string tmpl = (fs::temp_directory_path() / "kelvo-demo-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw Failure{"cannot make a scratch folder in " + fs::temp_directory_path().string()};
    const fs::path root = tmpl;
    const fs::path home = root / "home";
    ::setenv("XDG_DATA_HOME", (root / "xdg-data").c_str(), 1);  // the scratch Trash
    std::cout << "Scratch folder: " << root.string() << "\n";

    write(home / "Library/Caches/com.example.editor/cache.db", std::string(64 * 1024, 'c'));
    write(home / "Downloads/editor-installer.dmg", "an installer");
    write(home / ".ssh/id_ed25519", "a secret key");

    auto made_engine = kelvo::Engine::create(home.string(), (root / "xdg-data/Kelvo").string(),
                                             std::make_unique<kelvo::trash::SystemTrash>());
    if (!made_engine) throw Failure{"cannot open the engine: " + made_engine.error().message};
    // The first star opens the expected, the second the unique_ptr. made_engine stays the owner
    // and must outlive this reference.
    kelvo::Engine& engine = **made_engine;

    const std::string cache = (home / "Library/Caches/com.example.editor").string();
    const std::string installer = (home / "Downloads/editor-installer.dmg").string();
    const std::string key = (home / ".ssh/id_ed25519").string();
    // Requests are not all or nothing: accepted ones land in made.plan, refused ones in
    // made.rejected with a reason. The caller states the sizes; 65536 is the 64 * 1024 bytes
    // written to the cache file above.
    auto made = engine.make_plan({{cache, "Caches", 65536}, {installer, "Installers", 4096}, {key, std::nullopt, 4096}}, "demo");
    std::cout << "\nPlan " << made.plan.id << " (expires in 30 minutes):\n";
    for (const auto& item : made.plan.items) std::cout << "  will move   " << item.path << "\n";
    for (const auto& r : made.rejected) std::cout << "  refused     " << r.path << ": " << kelvo::refusal_text(r.reason) << "\n";

    // execute wants this token together with the plan id, so confirming has to come between making
    // the plan and running it.
    const auto token = engine.confirm(made.plan.id);
    if (!token) throw Failure{"confirming failed: " + token.error().text()};
    const auto report = engine.execute(made.plan.id, *token);
    if (!report) throw Failure{"executing failed: " + report.error().text()};
    std::cout << "\nMoved to the Trash as batch " << report->batch_id << ":\n";
    for (const auto& m : report->moved) std::cout << "  " << m.original << "\n    -> " << m.trashed << "\n";

    std::cout << "\nHistory:\n";
    for (const auto& batch : engine.batches()) {
        std::cout << "  batch " << batch.batch_id << " from " << batch.source << ": " << batch.moved.size() << " item(s), "
                  << batch.bytes << " bytes, " << batch.restorable << " can be put back\n";
    }

    // Failure has two levels here: no value means the whole call failed, while single items that
    // could not be put back are listed in back->failed and stop the demo only at the check below.
    const auto back = engine.restore(report->batch_id);
    if (!back) throw Failure{"putting back failed: " + back.error().text()};
    std::cout << "\nPut back:\n";
    for (const auto& p : back->restored) std::cout << "  " << p << "\n";
    for (const auto& f : back->failed) std::cout << "  not put back: " << f.path << ": " << f.reason << "\n";

    // The key is compared whether the plan accepted or refused it, since its bytes must be the
    // same either way.
    const bool intact = read(home / "Library/Caches/com.example.editor/cache.db") == std::string(64 * 1024, 'c') &&
                        read(installer) == "an installer" && read(key) == "a secret key";
    if (!intact || !back->failed.empty()) throw Failure{"the files did not come back intact"};
    std::cout << "\nEvery file is back, byte for byte.\n";
    // Reached only when the check above passed; an exception leaves the scratch folder in place,
    // at the path printed at the start.
    fs::remove_all(root);
    return 0;
}

}  // namespace

int main() {
    try {
        return run();
    } catch (const Failure& failure) {
        std::cerr << "kelvo-plan-demo: " << failure.what << "\n";
    } catch (const std::exception& e) {
        std::cerr << "kelvo-plan-demo: " << e.what() << "\n";
    }
    return 1;
}
