#pragma once
// The strip along the sidebar's bottom: an agent plan waiting for review, the
// latest agent activity (under a minute old when drawn), or the Full Disk
// Access state with a way to turn it on.

#include <QWidget>

#include <chrono>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

enum class FooterStrip { review, activity, access };

// The strip to show at `now`, first match wins.
FooterStrip footerStrip(const AppModel& model, std::chrono::system_clock::time_point now);

class SidebarFooter : public QWidget {
public:
    SidebarFooter(AppContext& context, QWidget* parent = nullptr);
    FooterStrip strip() const { return strip_; }

private:
    void rebuild();

    AppContext& context_;
    Observer observer_;
    FooterStrip strip_ = FooterStrip::access;
};

}  // namespace kelvo::app
