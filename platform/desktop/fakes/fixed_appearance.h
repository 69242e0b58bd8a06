#pragma once
// A desktop appearance chosen by the test.

#include "platform/desktop/system_appearance.h"

namespace kelvo::platform {

class FixedAppearance : public SystemAppearance {
public:
    explicit FixedAppearance(bool dark = false) : dark(dark) {}
    bool prefersDark() const override { return dark; }
    bool dark;
};

}  // namespace kelvo::platform
