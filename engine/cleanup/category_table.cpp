/*
 * Holds the category table as constant data and looks up display names in it. Small helpers build
 * the Root and Preselect values, arrays group the roots and excluded names, and the rows of
 * kCategories tie them together through spans that own nothing. Candidates carry a row's position,
 * so the order of rows matters. The App caches row is broad: it covers folders that later rows
 * list more precisely, and drop_broad_overlaps settles such overlaps in favour of the later rows.
 */
#include "engine/cleanup/category_table.h"

namespace kelvo::cleanup {

namespace {

using Rule = Preselect::Rule;

// Fills Root in field order: kind, extensions, path, display name. The name stays empty because
// each entry found is an item of its own.
constexpr Root children(std::string_view path) { return {RootKind::Children, {}, path, {}}; }
constexpr Root itself(std::string_view path, std::string_view display_name) {
    return {RootKind::Itself, {}, path, display_name};
}
// One level deeper than children: the sub-folders only group the items and are not items
// themselves.
constexpr Root grandchildren(std::string_view path) { return {RootKind::Grandchildren, {}, path, {}}; }
// The span only refers to the extensions, so they must be in an array that lives as long as the
// table.
constexpr Root with_extension(std::string_view path, std::span<const std::string_view> extensions) {
    return {RootKind::ChildrenWithExtension, extensions, path, {}};
}

constexpr std::string_view kIpsw[] = {"ipsw"};
// Disk images and packages of macOS, then the packages of Linux.
constexpr std::string_view kInstallerExtensions[] = {"dmg", "pkg", "mpkg", "xip", "iso", "deb", "rpm", "appimage"};

// Each category's macOS places come first, then where Linux keeps the same
// things; ".cache", ".config" and ".local/share" stand for the XDG folders.
constexpr Root kUserCachesRoots[] = {children("Library/Caches"), children(".cache")};
constexpr Root kUserLogsRoots[] = {children("Library/Logs")};
constexpr Root kIosBackupsRoots[] = {children("Library/Application Support/MobileSync/Backup")};
constexpr Root kIosUpdatesRoots[] = {
    with_extension("Library/iTunes/iPhone Software Updates", kIpsw),
    with_extension("Library/iTunes/iPad Software Updates", kIpsw),
};
constexpr Root kMailDownloadsRoots[] = {children("Library/Containers/com.apple.mail/Data/Library/Mail Downloads")};
// The freedesktop Trash keeps the items in files/ and their records in info/.
constexpr Root kTrashRoots[] = {children(".Trash"), children(".local/share/Trash/files")};
constexpr Root kInstallersRoots[] = {with_extension("Downloads", kInstallerExtensions)};
constexpr Root kDerivedDataRoots[] = {children("Library/Developer/Xcode/DerivedData")};
// An entry such as Archives/2024-05-01/App.xcarchive is one item, so a single build can be removed
// while others in that folder stay.
constexpr Root kArchivesRoots[] = {grandchildren("Library/Developer/Xcode/Archives")};
// The items of these four roots are ranked together under keep_newest(1), so one folder in all
// stays unselected, not one for each platform.
constexpr Root kDeviceSupportRoots[] = {
    children("Library/Developer/Xcode/iOS DeviceSupport"),
    children("Library/Developer/Xcode/watchOS DeviceSupport"),
    children("Library/Developer/Xcode/tvOS DeviceSupport"),
    children("Library/Developer/Xcode/visionOS DeviceSupport"),
};
constexpr Root kSimulatorCachesRoots[] = {children("Library/Developer/CoreSimulator/Caches")};
// Several of these lie inside the App caches roots. Library/Caches/Homebrew is found twice, as a
// child of Library/Caches and here; the App caches row is broad, so its copy is dropped and this
// one stays. Names repeat where a tool has several places, so pnpm can appear more than once and
// only the path tells the items apart.
constexpr Root kPackageCachesRoots[] = {
    itself("Library/Caches/Homebrew", "Homebrew"),
    itself(".npm/_cacache", "npm"),
    itself("Library/Caches/Yarn", "Yarn"),
    itself("Library/Caches/pnpm", "pnpm"),
    itself("Library/pnpm/store", "pnpm"),
    itself("Library/Caches/pip", "pip"),
    itself("Library/Caches/pypoetry", "Poetry"),
    itself("Library/Caches/go-build", "Go build cache"),
    itself("Library/Caches/CocoaPods", "CocoaPods"),
    itself("Library/Caches/org.swift.swiftpm", "Swift Package Manager"),
    itself("Library/Caches/deno", "Deno"),
    itself(".cargo/registry/cache", "Cargo downloads"),
    itself(".cargo/registry/src", "Cargo sources"),
    itself(".gradle/caches", "Gradle"),
    itself(".bun/install/cache", "Bun"),
    itself(".cache/uv", "uv"),
    itself(".cache/Homebrew", "Homebrew"),
    itself(".cache/yarn", "Yarn"),
    itself(".local/share/pnpm/store", "pnpm"),
    itself(".cache/pnpm", "pnpm"),
    itself(".cache/pip", "pip"),
    itself(".cache/pypoetry", "Poetry"),
    itself(".cache/go-build", "Go build cache"),
    itself(".cache/deno", "Deno"),
};
// The JetBrains folders are listed by their children, so each entry there is an item. As soon as
// one exists, the App caches candidate for the whole JetBrains folder contains it and is dropped.
constexpr Root kEditorCachesRoots[] = {
    itself("Library/Application Support/Code/Cache", "VS Code cache"),
    itself("Library/Application Support/Code/CachedData", "VS Code cached data"),
    itself("Library/Application Support/Code/CachedExtensionVSIXs", "VS Code extension downloads"),
    itself("Library/Application Support/Cursor/Cache", "Cursor cache"),
    itself("Library/Application Support/Cursor/CachedData", "Cursor cached data"),
    children("Library/Caches/JetBrains"),
    itself(".config/Code/Cache", "VS Code cache"),
    itself(".config/Code/CachedData", "VS Code cached data"),
    itself(".config/Code/CachedExtensionVSIXs", "VS Code extension downloads"),
    itself(".config/Cursor/Cache", "Cursor cache"),
    itself(".config/Cursor/CachedData", "Cursor cached data"),
    children(".cache/JetBrains"),
};
constexpr Root kAndroidRoots[] = {children("Library/Android/sdk/system-images"), children("Android/Sdk/system-images")};
// The row is AdviceOnly, so whatever is found here is shown but not selected.
constexpr Root kDockerRoots[] = {
    children("Library/Containers/com.docker.docker/Data/vms/0/data"),
    itself(".orbstack/data", "OrbStack"),
};
// The two .cache paths also lie under an App caches root, whose rule would select them. A model at
// .cache/huggingface/hub/x makes drop_broad_overlaps remove the whole .cache/huggingface
// candidate, which leaves the models to this row, where nothing is selected.
constexpr Root kAiModelsRoots[] = {
    itself(".ollama/models", "Ollama"),
    children(".lmstudio/models"),
    children(".cache/lm-studio/models"),
    children(".cache/huggingface/hub"),
};

// Apple's own caches that hold account and sync state rather than rebuildable data.
constexpr std::string_view kUserCachesExcludes[] = {
    "CloudKit",
    "com.apple.bird",
    "com.apple.akd",
    "FamilyCircle",
    "com.apple.containermanagerd",
    "com.apple.HomeKit",
    "com.apple.findmy.fmipcore",
    "com.apple.amsengagementd",
};
constexpr std::string_view kDerivedDataExcludes[] = {"ModuleCache.noindex"};

constexpr Preselect kNothing{Rule::Nothing, 0};
constexpr Preselect kAllButApple{Rule::AllButApple, 0};
// Ages are cut to whole days: with n = 7, an item changed 6 days and 23 hours ago counts as 6 and
// stays unselected. With n = 0, an item changed at any time before the scan is selected.
constexpr Preselect older_than_days(std::uint64_t n) { return {Rule::OlderThanDays, n}; }
constexpr Preselect keep_newest(std::uint64_t n) { return {Rule::KeepNewest, n}; }

using enum CategoryGroup;
using enum CategoryAction;
using enum JunkSafety;

}  // namespace

// Rows are filled by position in the field order of CategoryDef, so swapping two values of the
// same type, such as name and explain, still compiles. The optional last value is notes_newest,
// set for the two Personal rows whose items can be moved to the Trash. Inserting or moving a row
// shifts the indices that candidates carry; too few rows would compile and leave empty ones at the
// end.
const std::array<CategoryDef, kCategoryCount> kCategories = {{
    {kAllButApple, "user_caches", "App caches",
     "Files apps keep to start faster. Apps rebuild them, so they may feel slower the first time after cleaning.",
     kUserCachesRoots, kUserCachesExcludes, MoveToTrash, true, System, Regenerates},
    {older_than_days(7), "user_logs", "Logs",
     "Diagnostic records apps write as they run. Useful only when troubleshooting.",
     kUserLogsRoots, {}, MoveToTrash, true, System, Regenerates},
    {kNothing, "ios_backups", "iPhone and iPad backups",
     "Local device backups. The newest one is never selected; check you have a newer backup before removing old ones.",
     kIosBackupsRoots, {}, MoveToTrash, false, System, Personal, true},
    {older_than_days(0), "ios_updates", "iOS update files",
     "Software updates downloaded for your devices. Downloaded again if needed.",
     kIosUpdatesRoots, {}, MoveToTrash, false, System, Redownloads},
    {older_than_days(30), "mail_downloads", "Mail attachment copies",
     "Copies Mail makes when you open an attachment. The originals stay in your mail.",
     kMailDownloadsRoots, {}, MoveToTrash, false, System, Regenerates},
    {kNothing, "trash", "Trash",
     "Already in the Trash. Kelvo never empties it; empty it in Files when you're sure.",
     kTrashRoots, {}, AdviceOnly, false, System, Personal},
    {older_than_days(14), "installers", "Installers in Downloads",
     "Disk images and installer packages. Once an app is installed, the installer is usually not needed.",
     kInstallersRoots, {}, MoveToTrash, false, Downloads, Redownloads},
    {older_than_days(0), "xcode_derived_data", "Xcode DerivedData",
     "Build products and indexes. Xcode rebuilds them; the next build of each project takes longer.",
     kDerivedDataRoots, kDerivedDataExcludes, MoveToTrash, false, Developer, Regenerates},
    {kNothing, "xcode_archives", "Xcode archives",
     "Builds you archived for release. They hold the debug symbols for crash reports, so keep the ones you shipped.",
     kArchivesRoots, {}, MoveToTrash, false, Developer, Personal, true},
    {keep_newest(1), "xcode_device_support", "Device support files",
     "Symbols Xcode copies from each iOS version you've debugged on. Copied again when you connect that device.",
     kDeviceSupportRoots, {}, MoveToTrash, false, Developer, Redownloads},
    {older_than_days(0), "simulator_caches", "Simulator caches",
     "Caches the iOS Simulator rebuilds on its own.",
     kSimulatorCachesRoots, {}, MoveToTrash, false, Developer, Regenerates},
    {older_than_days(0), "package_caches", "Package manager caches",
     "Downloaded packages kept by Homebrew, npm, Yarn, pnpm, pip, Cargo, Go, Gradle, CocoaPods and SwiftPM. Downloaded again when a project needs them.",
     kPackageCachesRoots, {}, MoveToTrash, false, Developer, Redownloads},
    {older_than_days(0), "editor_caches", "Editor caches",
     "Caches kept by VS Code, Cursor and JetBrains IDEs. Rebuilt when the editor next starts.",
     kEditorCachesRoots, {}, MoveToTrash, false, Developer, Regenerates},
    {kNothing, "android_sdk", "Android emulator images",
     "System images for Android emulators. Android Studio downloads them again when an emulator needs one.",
     kAndroidRoots, {}, MoveToTrash, false, Developer, Redownloads},
    {kNothing, "docker", "Docker disk image",
     "Docker keeps all images, containers and volumes in one disk image. Free space inside it with `docker system prune` rather than deleting the file.",
     kDockerRoots, {}, AdviceOnly, false, Developer, CostlyToRebuild},
    {kNothing, "ai_models", "Local AI models",
     "Models downloaded by Ollama, LM Studio and Hugging Face tools. They are large and download again when you use them, which can take a long time.",
     kAiModelsRoots, {}, MoveToTrash, false, Ai, Redownloads},
}};

// Goes through the rows in table order and returns the first match. The comparison is exact, so a
// path with an added trailing slash finds nothing. The returned view points at a string literal
// and stays valid for the life of the program.
std::optional<std::string_view> itself_display_name(std::string_view relative_path) {
    for (const CategoryDef& def : kCategories) {
        for (const Root& root : def.roots) {
            // The kind is tested too: Library/Caches/JetBrains is in the table as a Children root
            // with an empty name, and must give none rather than an empty string.
            if (root.kind == RootKind::Itself && root.path == relative_path) return root.display_name;
        }
    }
    return std::nullopt;
}

}  // namespace kelvo::cleanup
