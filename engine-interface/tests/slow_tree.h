#pragma once
// A folder tree whose storage walk is slow enough to report progress: a chain
// of ten folders of thirty files each, every folder listed only after its
// parent, and every entry's facts taking a millisecond to read while this
// object lives. The walk lasts well past the 100 ms before its first report,
// however many processors share it.

#include <string>

#include "test-support/scratch_dir.h"

namespace kelvo::ffi::testing {

class SlowTree {
public:
    static constexpr int kFiles = 300;

    SlowTree();
    ~SlowTree();
    SlowTree(const SlowTree&) = delete;
    SlowTree& operator=(const SlowTree&) = delete;

    std::string root() const { return dir_.str(); }

private:
    kelvo::testing::ScratchDir dir_;
};

}  // namespace kelvo::ffi::testing
