/*
 * Builds a libplist dictionary from the entries, turns it into XML or binary and writes the bytes
 * as the bundle's Info.plist. makeApp only translates its optional identifier and version into
 * entries and leaves the rest to writeInfoPlist.
 */
#include "KelvoMacCore/tests/bundle_fixture.h"

#include <plist/plist.h>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "test-support/scratch_dir.h"

namespace kelvo::testing {

void writeInfoPlist(const std::filesystem::path& bundle, const std::vector<PlistEntry>& entries, PlistForm form) {
    std::unique_ptr<std::remove_pointer_t<plist_t>, decltype(&plist_free)> dict(plist_new_dict(), &plist_free);
    for (const PlistEntry& entry : entries) {
        plist_t value = std::holds_alternative<std::string>(entry.value)
                            ? plist_new_string(std::get<std::string>(entry.value).c_str())
                            : plist_new_uint(std::get<std::uint64_t>(entry.value));
        // The dictionary takes ownership of the value, so freeing the dictionary frees it too.
        plist_dict_set_item(dict.get(), entry.key.c_str(), value);
    }
    char* data = nullptr;
    std::uint32_t length = 0;
    if (form == PlistForm::binary) {
        plist_to_bin(dict.get(), &data, &length);
    } else {
        plist_to_xml(dict.get(), &data, &length);
    }
    // Leaves the function on failure, before a null pointer is read; the dictionary is still freed
    // by its owner.
    ASSERT_NE(data, nullptr);
    // The length is passed along because binary data may contain zero bytes.
    write_file(bundle / "Contents" / "Info.plist", std::string_view(data, length));
    if (form == PlistForm::binary) {
        plist_to_bin_free(data);
    } else {
        plist_to_xml_free(data);
    }
}

void makeApp(const std::filesystem::path& bundle, const std::optional<std::string>& bundleID,
             const std::optional<std::string>& version, PlistForm form) {
    std::vector<PlistEntry> entries;
    if (bundleID) entries.push_back({"CFBundleIdentifier", *bundleID});
    if (version) entries.push_back({"CFBundleShortVersionString", *version});
    writeInfoPlist(bundle, entries, form);
}

}  // namespace kelvo::testing
