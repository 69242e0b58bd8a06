#pragma once
// Tests run as root, which may open and move any file. To see how the engine
// handles a file it may not touch, this takes away the calling thread's
// capabilities to override file permissions for as long as it lives. Linux
// keeps capabilities per thread, so pool workers and other tests are not
// affected.

namespace kelvo::testing {

class NoAccessOverride {
public:
    NoAccessOverride();
    ~NoAccessOverride();
    NoAccessOverride(const NoAccessOverride&) = delete;
    NoAccessOverride& operator=(const NoAccessOverride&) = delete;

private:
    unsigned saved_effective_ = 0;
    bool changed_ = false;
};

}  // namespace kelvo::testing
