/*
 * Checks that property lists nested too deeply are refused before libplist parses them, in the XML
 * and the binary format alike. Two helpers build lists of a chosen depth; one test passes them
 * straight to the nesting check, the other puts them into app bundles and expects reading to give
 * no identifier.
 */
#include "KelvoMacCore/plist_nesting.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "KelvoMacCore/info_plist.h"
#include "test-support/scratch_dir.h"

namespace kelvo::maccore {
namespace {

// The innermost dict is a level of its own, so `depth` arrays make depth + 1 containers:
// kMaxPlistNesting - 1 arrays reach the limit exactly.
std::string nested_xml(int depth) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    xml += "<dict/>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
}

// A binary property list of `depth` arrays, each holding the next, written by
// hand so that any depth can be made.
std::string nested_binary(std::uint32_t depth) {
    // Appends the low `width` bytes, highest first, as the format wants: 300 in four bytes is 00
    // 00 01 2C.
    auto be = [](std::string& out, std::uint64_t value, int width) {
        for (int k = width - 1; k >= 0; --k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
    };
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    // Object i refers to object i + 1 and the last one is empty. References take four bytes
    // because 300000 objects would not fit in two.
    for (std::uint32_t i = 0; i < depth; ++i) {
        offsets.push_back(out.size());
        if (i + 1 < depth) {
            out += static_cast<char>(0xA1);  // an array of one
            be(out, i + 1, 4);
        } else {
            out += static_cast<char>(0xA0);  // an empty array
        }
    }
    const std::uint64_t table = out.size();
    for (const auto offset : offsets) be(out, offset, 4);
    // The file ends in a 32-byte trailer: these six bytes, the two sizes, then the object count,
    // the root's index 0 and the position of the offset table.
    out += std::string(6, '\0');
    out += static_cast<char>(4);  // offset size
    out += static_cast<char>(4);  // reference size
    be(out, depth, 8);
    be(out, 0, 8);
    be(out, table, 8);
    return out;
}

TEST(PlistNesting, DeepListsAreRefusedBeforeTheReaderRecursesIntoThem) {
    EXPECT_TRUE(plistNestingWithin(nested_xml(3)));
    EXPECT_TRUE(plistNestingWithin(nested_xml(kMaxPlistNesting - 1)));
    EXPECT_FALSE(plistNestingWithin(nested_xml(kMaxPlistNesting + 1)));
    EXPECT_FALSE(plistNestingWithin(nested_xml(200000)));

    EXPECT_TRUE(plistNestingWithin(nested_binary(5)));
    EXPECT_FALSE(plistNestingWithin(nested_binary(kMaxPlistNesting + 1)));
    EXPECT_FALSE(plistNestingWithin(nested_binary(300000)));
    EXPECT_FALSE(plistNestingWithin("bplist00 too short"));

    // What libplist itself writes passes.
    plist_t dict = plist_new_dict();
    // The dict takes over the string node, so freeing the dict frees both.
    plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string("com.example.app"));
    char* bin = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(dict, &bin, &length);
    EXPECT_TRUE(plistNestingWithin(std::string_view(bin, length)));
    std::free(bin);
    plist_free(dict);
}

TEST(PlistNesting, ACraftedInfoPlistGivesNoInfoInsteadOfACrash) {
    kelvo::testing::ScratchDir dir;
    kelvo::testing::write_file(dir / "Deep.app/Contents/Info.plist", nested_xml(200000));
    kelvo::testing::write_file(dir / "DeepBin.app/Contents/Info.plist", nested_binary(300000));
    kelvo::testing::write_file(dir / "Huge.app/Contents/Info.plist", std::string(2u << 20, ' '));
    for (const char* app : {"Deep.app", "DeepBin.app", "Huge.app"}) {
        const BundleInfo info = readBundleInfo((dir / app).string());
        EXPECT_EQ(info.bundleID, std::nullopt) << app;
    }
}

}  // namespace
}  // namespace kelvo::maccore
