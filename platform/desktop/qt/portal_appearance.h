#pragma once
// The desktop's colour scheme from the settings portal
// (org.freedesktop.appearance color-scheme: 1 asks for dark); light when no
// portal answers.

#include "platform/desktop/system_appearance.h"

namespace kelvo::platform {

class PortalAppearance : public SystemAppearance {
public:
    bool prefersDark() const override;
};

}  // namespace kelvo::platform
