#pragma once
// A whole file mapped read-only as text: no copy into the process and no
// zeroed buffer to fill, so many files read once and kept cost little more
// than their page-cache pages. The pages are mapped in at once, for a reader
// that goes through all of the text. Movable, not copyable; unmapped by
// scope. The file must not shrink while mapped (reading past its new end
// faults), so it suits files replaced by renaming, not rewritten in place.

#include <cstddef>
#include <optional>
#include <string_view>

namespace kelvo::platform {

class MappedText {
public:
    // The file `name` in the folder open as `dir`, or none when it cannot be
    // opened, examined or mapped. An empty file maps to empty text.
    static std::optional<MappedText> open(int dir, const char* name);

    MappedText() = default;
    MappedText(MappedText&& other) noexcept;
    MappedText& operator=(MappedText&& other) noexcept;
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;
    ~MappedText();

    // Valid while this object lives.
    std::string_view text() const { return {static_cast<const char*>(at_), size_}; }

private:
    MappedText(void* at, std::size_t size) : at_(at), size_(size) {}

    void* at_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace kelvo::platform
