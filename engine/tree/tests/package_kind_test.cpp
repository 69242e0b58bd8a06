/*
 * Pins how folder_kind sorts folder names into packages, Photos libraries and plain folders, using
 * a table of names and expected kinds.
 */
#include "engine/tree/package_kind.h"

#include <gtest/gtest.h>

namespace kelvo::tree {
namespace {

TEST(PackageKindTest, ClassifiesFoldersByExtension) {
    struct Case {
        std::string name;
        NodeKind kind;
    };
    // Only the part after the last dot decides: "my.v2.xcodeproj" is a package, while
    // "Tool.app.backup" stays a plain folder.
    const std::vector<Case> cases = {
        {"Tool.app", NodeKind::Package},
        {"Tool.APP", NodeKind::Package},
        {"Old.Migratedphotolibrary", NodeKind::Package},
        {"Core.framework", NodeKind::Package},
        {"my.v2.xcodeproj", NodeKind::Package},
        {"Photos Library.photoslibrary", NodeKind::PhotosLibrary},
        {"Photos.PhotosLibrary", NodeKind::PhotosLibrary},
        {".app", NodeKind::Folder},           // a dot only at the start is no extension
        {"app", NodeKind::Folder},
        {"notes.txt", NodeKind::Folder},
        {"trailing.", NodeKind::Folder},
        {"Tool.app.backup", NodeKind::Folder},
        {"Tool.\xff" "app", NodeKind::Folder},  // not UTF-8
        {"x.\xc3\x85PP", NodeKind::Folder},     // only ASCII letters fold
    };
    // EXPECT_EQ lets later rows run after a mismatch, and the streamed name tells which row
    // failed.
    for (const Case& c : cases) EXPECT_EQ(folder_kind(c.name), c.kind) << c.name;
}

}  // namespace
}  // namespace kelvo::tree
