/*
 * Clears three capability bits from the calling thread's effective set and puts the saved set back
 * on destruction. The permitted set is left alone, which is what allows the bits to be raised
 * again. Pid 0 in the headers means the calling thread, so the object must be destroyed on the
 * thread that made it.
 */
#include "test-support/no_access_override.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kelvo::testing {

namespace {

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool get_caps(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool set_caps(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

NoAccessOverride::NoAccessOverride() {
    __user_cap_data_struct data[2]{};
    if (!get_caps(data)) {
        ADD_FAILURE() << "capget failed";
        return;
    }
    // Version 3 splits the capabilities over two words; these three have numbers below 32, so they
    // are in the first.
    saved_effective_ = data[0].effective;
    data[0].effective &= ~kOverrides;
    changed_ = set_caps(data);
    if (!changed_) ADD_FAILURE() << "capset failed";
}

NoAccessOverride::~NoAccessOverride() {
    if (!changed_) return;
    __user_cap_data_struct data[2]{};
    if (!get_caps(data)) return;
    data[0].effective = saved_effective_;
    set_caps(data);
}

}  // namespace kelvo::testing
