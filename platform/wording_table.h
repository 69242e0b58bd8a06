#pragma once
// The one place where the product's shown texts, written for macOS, become
// the words of this system: Finder is Files, ⌘ is Ctrl+ (⌘↩ Ctrl+Return), the Mac is the
// computer, Apple as a maker or signer is the distribution. The app and the
// tool's text output pass every shown text through it once; libraries keep
// their own texts, so stored data and peers never see the rewording.

#include <string>
#include <string_view>

namespace kelvo::platform {

class WordingTable {
public:
    // `distribution` stands in for Apple where Apple made or signed something.
    explicit WordingTable(std::string distribution);

    // The text as this system shows it. Words are matched whole ("MacBook"
    // and "Macintosh" stay), the longest phrase first ("this Mac" before
    // "Mac"), and a replacement that starts a text or a sentence is
    // capitalised ("Mac is full" reads "Computer is full").
    std::string shown(std::string_view text) const;

private:
    std::string distribution_;
};

// The NAME of an os-release file ("Debian GNU/Linux"); "Linux" when the file
// or the key is missing.
std::string distribution_name(const std::string& os_release_path = "/etc/os-release");

// This machine's table, its distribution read once from /etc/os-release.
const WordingTable& wording_table();

// Shorthand for wording_table().shown(text).
std::string shown_text(std::string_view text);

}  // namespace kelvo::platform
