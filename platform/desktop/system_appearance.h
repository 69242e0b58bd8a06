#pragma once
// Whether the desktop asks applications for a dark look.

namespace kelvo::platform {

class SystemAppearance {
public:
    virtual ~SystemAppearance() = default;
    virtual bool prefersDark() const = 0;
};

}  // namespace kelvo::platform
