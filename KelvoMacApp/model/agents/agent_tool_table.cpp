/*
 * Defines what agents are told about the tools: names, descriptions, input schemas and behaviour
 * flags, plus the general instructions. makeRows puts the table together with the small schema
 * helpers, and agentToolRows hands out the one stored copy. Nothing here runs a tool; AgentServer
 * looks up each row's operation by name and copies the remaining fields into the MCP tool. The
 * descriptions are therefore part of the interface: an agent chooses tools and arguments by them,
 * so a change in what an operation does needs a matching change of text here.
 */
#include "KelvoMacApp/model/agents/agent_tool_table.h"

namespace kelvo::app {

namespace {
using mcp::JSON;

// Builds the schema of a single value. The "limit" of find_large_files, for example, becomes
// {"type": "integer", "description": "Default 50, at most 200."}. The default and the bound are
// only words for the agent to read, not schema keywords, so the schema itself doesn't reject 500.
JSON described(std::string_view type, std::string_view description) {
    return JSON::pairs({{"type", JSON(type)}, {"description", JSON(description)}});
}

// Builds the schema of a list of free strings, as used for "paths" and "category_ids". The
// "categories" list of propose_photo_cleanup is written out in the table instead, because its
// items are limited to an enum.
JSON stringArray(std::string_view description) {
    return JSON::pairs({{"type", "array"}, {"items", JSON::pairs({{"type", "string"}})}, {"description", JSON(description)}});
}

// Wraps the properties in the object schema that describes a tool's arguments. Names in `required`
// have to repeat keys from `properties` exactly; nothing compares the two, so a misspelt one would
// demand an argument that the schema doesn't describe. Both lists refer to temporaries of the
// call, so they are turned into JSON here and must not be kept.
JSON schema(std::initializer_list<std::pair<std::string_view, JSON>> properties,
            std::initializer_list<JSON> required = {}) {
    // With nothing required the key is left out altogether, because some JSON Schema drafts don't
    // allow an empty "required" array.
    if (required.size() == 0) return JSON::pairs({{"type", "object"}, {"properties", JSON::pairs(properties)}});
    return JSON::pairs({{"type", "object"}, {"properties", JSON::pairs(properties)}, {"required", JSON::list(required)}});
}

// Rows are filled by position, so the order of the values has to follow the fields of
// AgentToolRow. Each row ends in three flags. The first is true for tools that only read and false
// for the three propose tools and restore_batch; the second is false throughout. The third is
// false just for propose_cleanup and propose_uninstall, where every call sends a plan, so
// repeating one isn't the same as calling it once. A new row also needs an entry of the same name
// in AgentServer's operations, or it isn't offered.
std::vector<AgentToolRow> makeRows() {
    // Shared by the three tools without arguments: an object schema with empty properties, so that
    // they too present a schema of the usual shape.
    const JSON none = schema({});
    return {
        {"kelvo_status", "Disk status",
         "Free space, purgeable space, local snapshots, Full Disk Access, and the state of Kelvo's last scans.", none,
         true, false, true},
        {"scan_junk", "Scan for junk",
         "Scans caches, logs, installers, backups, developer caches (Xcode, package managers, editors), local AI "
         "models and project build folders. Returns categories with sizes, safety and what's selected by default. "
         "Takes up to a minute.",
         schema({{"include_projects",
                  described("boolean",
                            "Also find node_modules, Rust target, Pods and similar inside projects. Default true.")}}),
         true, false, true},
        {"list_junk_items", "Items in a junk category",
         "The items of one category from the last scan_junk, largest first: path, size, last change, safety and "
         "whether it's selected by default.",
         schema({{"category_id",
                  described("string", "An id from scan_junk, e.g. user_caches, xcode_derived_data, project_build.")},
                 {"limit", described("integer", "Default 50, at most 500.")}},
                {"category_id"}),
         true, false, true},
        {"map_folder", "Map a folder",
         "Reads a folder (default: home) and returns its biggest items with sizes. Never downloads iCloud files. "
         "Large folders take a while; the home folder can take a minute.",
         schema({{"path", described("string", "Absolute path or ~/…; \"/\" maps the startup disk. Default ~.")},
                 {"top", described("integer", "How many items to return, default 25, at most 200.")}}),
         true, false, true},
        {"find_large_files", "Large files", "The largest files from the last map_folder, with when they last changed.",
         schema({{"min_mb", described("number", "Smallest size in MB, default 100.")},
                 {"limit", described("integer", "Default 50, at most 200.")}}),
         true, false, true},
        {"propose_cleanup", "Propose a cleanup",
         "Sends a plan to move items to the Trash to the person, who reviews it in Kelvo. Nothing moves until they "
         "confirm there. Pass paths, or category ids to take each category's default selection. Returns a plan_id; "
         "check it with read_plan.",
         schema({{"paths", stringArray("Absolute paths (or ~/…).")},
                 {"category_ids", stringArray("Use each category's default selection (from scan_junk).")},
                 {"reason", described("string", "One sentence shown to the person: why you propose this.")}}),
         false, false, false},
        {"read_plan", "Plan status",
         "Whether a proposed plan is still waiting for the person, was confirmed (and what moved), or was declined.",
         schema({{"plan_id", JSON::pairs({{"type", "string"}})}}, {"plan_id"}), true, false, true},
        {"security_check", "Security check",
         "Checks Mac settings (FileVault, firewall, SIP, Gatekeeper, security updates, sharing), what runs at login, "
         "app signatures and notarization, browser extension permissions, privacy permissions (with Full Disk "
         "Access) and configuration profiles. Reads only. Severity is one of: needs_attention, worth_a_look, info, "
         "ok. It adds to Apple's XProtect and Gatekeeper; don't present it as antivirus.",
         schema({{"include_ok", described("boolean", "Also return checks that are fine. Default false.")}}), true,
         false, true},
        {"scan_photos", "Scan the photo library",
         "Analyzes the photo library on this computer (on-device, nothing uploaded) and returns duplicates, similar "
         "shots, screenshots and documents, blurry photos and large videos, with counts and sizes. The first scan "
         "can take several minutes; later ones only analyze new photos. Needs the person to have allowed access to "
         "the photo library.",
         none, true, false, true},
        {"propose_photo_cleanup", "Propose a Photos cleanup",
         "Selects photos for the person to review in Kelvo's Photos view: each category's suggestions (duplicates "
         "and similar keep the best shot of every group). Nothing is deleted until the person clicks Move to "
         "Recently Deleted and confirms Kelvo's own dialog; the photo library then keeps them 30 days in Recently "
         "Deleted, then moves them to the Trash.",
         schema({{"categories",
                  JSON::pairs({{"type", "array"},
                               {"items", JSON::pairs({{"type", "string"},
                                                      {"enum", JSON::list({"duplicates", "similar", "screenshots",
                                                                           "blurry", "largeVideos"})}})}})},
                 {"reason", described("string", "One sentence shown to the person.")}},
                {"categories"}),
         false, false, true},
        {"list_apps", "Installed apps",
         "Third-party apps with their size, when they were last opened, and how many leftover files each has. Also "
         "how much is left behind by apps that are no longer installed.",
         schema({{"sort", JSON::pairs({{"type", "string"},
                                       {"enum", JSON::list({"size", "last_opened", "name"})},
                                       {"description", "Default size."}})}}),
         true, false, true},
        {"propose_uninstall", "Propose uninstalling an app",
         "Sends a plan to uninstall an app (the app plus its leftover caches, preferences and data) to the person, "
         "who reviews it in Kelvo. Nothing moves until they confirm; everything goes to the Trash and can be put "
         "back.",
         schema({{"app", described("string", "The app's name (as list_apps shows it) or its path.")},
                 {"include_leftovers", described("boolean", "Default true.")},
                 {"reason", described("string", "One sentence shown to the person.")}},
                {"app"}),
         false, false, false},
        {"malware_scan", "Malware scan",
         "Scans apps, login items (and Downloads and Desktop with Full Disk Access), or the given paths, with "
         "Kelvo's YARA rules and macOS rules from signature-base. Reads only. Matches can be quarantined only by the "
         "person in Kelvo. A second opinion on top of XProtect; don't call it antivirus.",
         schema({{"paths", stringArray("Files or folders to scan instead of the defaults.")}}), true, false, true},
        {"network_activity", "Network activity",
         "Which apps are using the network right now: open connections and remote addresses (for this user's apps), "
         "listening ports, data in and out since each process started, and who signed each app. Reads only; Kelvo "
         "doesn't block anything.",
         schema({{"include_system", described("boolean", "Also list macOS system services. Default false.")}}), true,
         false, true},
        {"read_history", "Cleanup history",
         "Batches moved to the Trash in the last 30 days, and how many items each can still put back.", none, true,
         false, true},
        {"restore_batch", "Put a batch back",
         "Moves a batch's items from the Trash back where they were. Items whose place is taken again stay in the "
         "Trash.",
         schema({{"batch_id", JSON::pairs({{"type", "string"}})}}, {"batch_id"}), false, false, true},
    };
}
}  // namespace

// Callers get a reference to the same vector each time, valid until the program's static objects
// are destroyed. Its order is the order in which AgentServer lists the tools.
const std::vector<AgentToolRow>& agentToolRows() {
    // Built on the first call; the language makes that initialisation happen once even when
    // several threads arrive together.
    static const std::vector<AgentToolRow> rows = makeRows();
    return rows;
}

// AgentServer passes this text to the MCP server along with its name and version. It mentions
// scan_junk, map_folder, propose_cleanup, read_history and restore_batch by name, so renaming one
// of those rows means changing the text as well.
const std::string& agentInstructions() {
    static const std::string text =
        "Kelvo is a Mac disk cleaner. Use it to see what takes space and to propose cleanups.\n"
        "Start with scan_junk (categories of junk) or map_folder (what's biggest in a folder).\n"
        "You can't move or delete anything yourself: propose_cleanup sends a plan to the person,\n"
        "who reviews it in Kelvo and decides. Everything confirmed goes to the Trash and can be\n"
        "put back (read_history, restore_batch). Sizes are upper bounds (\"≤\") because APFS clones\n"
        "and snapshots can share space. Never suggest deleting personal files without asking.";
    return text;
}

}  // namespace kelvo::app
