/*
 * Returns the two folder texts exactly as the constructor received them; neither is checked on
 * disk or derived from the other, so they need not share a parent.
 */
#pragma once
// A bundle at folders the test names.

#include <string>

#include "platform/desktop/bundle.h"

namespace kelvo::platform {

class FixedBundle : public Bundle {
public:
    FixedBundle(std::string executables, std::string resources)
        : executables_(std::move(executables)), resources_(std::move(resources)) {}
    std::string executableDir() const override { return executables_; }
    std::string resourcesDir() const override { return resources_; }

private:
    std::string executables_;
    std::string resources_;
};

}  // namespace kelvo::platform
