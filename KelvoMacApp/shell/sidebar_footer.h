#pragma once
// The strip along the sidebar's bottom: an agent plan waiting for review, the
// latest agent activity (under a minute old when drawn), or the Full Disk
// Access state with a way to turn it on.

#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

enum class FooterStrip { review, activity, access };

// The strip to show at `now`, first match wins.
FooterStrip footerStrip(const AppModel& model, std::chrono::system_clock::time_point now);

// What the strip shows: its kind, its one line and, for the access strip,
// whether access is on.
struct FooterContent {
    FooterStrip strip = FooterStrip::access;
    QString text;
    bool granted = false;

    bool operator==(const FooterContent&) const = default;
};

class SidebarFooter : public QWidget {
public:
    SidebarFooter(AppContext& context, QWidget* parent = nullptr);
    FooterStrip strip() const { return strip_; }

private:
    void rebuild();

    AppContext& context_;
    Observer observer_;
    FooterStrip strip_ = FooterStrip::access;
    // Rebuilt only when this changes.
    std::optional<FooterContent> shown_;
};

}  // namespace kelvo::app
