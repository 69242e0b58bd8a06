/*
 * Carries out one command: parses the arguments, finds the data folder, opens the engine and
 * passes it to the function for the command word. Each of those functions asks the engine for a
 * result, writes it as text or JSON to out, and returns the exit status. Errors go to err, with
 * paths and command words passed through shown() first.
 */
#include "cli/run.h"

#include <algorithm>

#include "cli/cleanup_output.h"
#include "cli/history_output.h"
#include "cli/malware_output.h"
#include "cli/map_output.h"
#include "cli/options.h"
#include "cli/rules_folder.h"
#include "cli/text_layout.h"
#include "cli/usage.h"
#include "engine/engine.h"
#include "engine/malware/readable_root.h"
#include "platform/app_support.h"

namespace kelvo::cli {

namespace {

// `large` offers at least this many places: the default --top of 20 and --top 30 both give 50,
// --top 200 gives 200.
constexpr std::uint64_t kLargeAtLeast = 50;
// Decimal, to agree with the sizes human() prints.
constexpr std::uint64_t kBytesPerMb = 1'000'000;

int cleanup_command(Engine& engine, const Options& o, const CancelToken& cancel, std::ostream& out) {
    const auto scan = engine.scan_cleanup(o.projects, cancel);
    if (o.json) write_json(out, cleanup_json(scan.categories));
    else print_cleanup_text(out, scan.categories);
    return 0;
}

int map_command(Engine& engine, bool large, const Options& o, const CancelToken& cancel, std::ostream& out,
                std::ostream& err) {
    // Only the first path is used; any further ones are ignored.
    const std::string root = o.paths.empty() ? engine.home() : o.paths.front();
    tree::WalkCounters counters;
    const auto walked = engine.scan_storage(root, cancel, counters);
    if (!walked) {
        err << "kelvo: " << shown(root) << ": " << walked.error().message << "\n";
        return 1;
    }
    const tree::Tree& t = **walked;
    std::vector<tree::NodeId> listed;
    if (large) {
        // A minimum past the largest size means no file is large enough.
        const std::uint64_t min_bytes = o.min_mb > UINT64_MAX / kBytesPerMb ? UINT64_MAX : o.min_mb * kBytesPerMb;
        listed = t.largest_files(std::max(o.top, kLargeAtLeast), min_bytes);
    } else {
        listed = t.sorted_children(0);
        // The guard keeps resize from growing the list with made-up ids when --top exceeds the
        // number of children.
        if (listed.size() > o.top) listed.resize(static_cast<std::size_t>(o.top));
    }
    if (o.json) write_json(out, map_json(t, listed));
    else print_map_text(out, t, listed);
    return 0;
}

int history_command(Engine& engine, const Options& o, std::ostream& out) {
    const auto batches = engine.journal().batches();
    if (o.json) write_json(out, history_json(batches));
    else print_history_text(out, batches);
    return 0;
}

// Checks come in a fixed order: rules first, then that paths were given, then that each can be
// read. A bad rules folder is therefore reported even when no path was passed, with status 1
// rather than 2.
int malware_command(Engine& engine, const Options& o, std::ostream& out, std::ostream& err) {
    const std::string folder = o.rules.value_or(default_rules_folder());
    const auto loaded = engine.load_malware_rules(folder);
    if (!loaded) {
        err << "kelvo: couldn't load rules from " << shown(folder) << ": " << loaded.error().message << "\n";
        return 1;
    }
    const malware::RuleSet& rules = **loaded;
    // A scan without a single rule would call every file clean.
    if (rules.rule_count == 0) {
        err << "kelvo: couldn't load rules from " << shown(folder) << ": "
            << (rules.skipped_files.empty() ? std::string("no .yar or .yara rule files in it")
                                            : "none of its " + std::to_string(rules.skipped_files.size()) +
                                                  " rule files compiled")
            << "\n";
        for (const auto& skipped : rules.skipped_files) err << "kelvo: " << shown(skipped) << "\n";
        return 1;
    }
    if (o.paths.empty()) {
        err << "kelvo: pass files or folders to scan\n";
        return 2;
    }
    // A root the scan cannot read would come out as "No matches.".
    bool unreadable = false;
    // Goes through all the roots before giving up, so one run names each unreadable one, and
    // nothing is scanned if there are any.
    for (const auto& root : o.paths) {
        if (const auto readable = malware::readable_root(root); !readable) {
            err << "kelvo: " << shown(root) << ": " << readable.error().message << "\n";
            unreadable = true;
        }
    }
    if (unreadable) return 1;
    // The rules were kept just now, so the scan has them.
    const malware::MalwareReport report = *engine.scan_malware(o.paths);
    if (o.json) write_json(out, malware_json(report));
    else print_malware_text(out, report);
    // Status 1 stands for detections as well as failures; with detections the report is on out.
    return report.detections.empty() ? 0 : 1;
}

}  // namespace

// Usage and option errors are settled before the engine is opened, so they work without HOME. The
// command word is compared only at the end, so an unknown command without HOME fails with status 1
// instead of 2.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto parsed = parse_arguments(args);
    if (!parsed) {
        err << "kelvo: " << parsed.error() << "\n";
        return 2;
    }
    if (std::holds_alternative<ShowUsage>(*parsed)) {
        out << kUsage << "\n";
        return 0;
    }
    const auto& [command, options] = std::get<Invocation>(*parsed);

    const auto data_dir = platform::kelvo_data_dir();
    if (!data_dir) {
        err << "kelvo: HOME is not set\n";
        return 1;
    }
    auto engine = Engine::for_current_user(*data_dir);
    if (!engine) {
        err << "kelvo: " << engine.error().message << "\n";
        return 1;
    }
    // Nothing here cancels it; the scans take one as a parameter.
    const CancelToken cancel;

    if (command == "cleanup") return cleanup_command(**engine, options, cancel, out);
    if (command == "map") return map_command(**engine, false, options, cancel, out, err);
    if (command == "large") return map_command(**engine, true, options, cancel, out, err);
    if (command == "history") return history_command(**engine, options, out);
    if (command == "malware") return malware_command(**engine, options, out, err);
    err << "kelvo: unknown command '" << shown(command) << "'\n\n" << kUsage << "\n";
    return 2;
}

}  // namespace kelvo::cli
