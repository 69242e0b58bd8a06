#pragma once
// An agent program's state in the settings pane: "Not installed", "Ready" or
// "Found · experimental". Looked up again at every draw, so a program
// installed while the pane is open shows as found the next time it paints.

#include <string_view>

#include "KelvoMacApp/model/sidekick/sidekick.h"
#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

// The state text of command-line provider `provider`, as the assistant finds
// its program.
std::string_view programStatusText(const Sidekick& sidekick, SidekickProvider provider);

class ProgramStatus : public ThemedLabel {
public:
    ProgramStatus(const ThemeStore& theme, const Sidekick& sidekick, SidekickProvider provider, QWidget* parent = nullptr);
    // Looks again and shows the answer.
    void look();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Sidekick& sidekick_;
    SidekickProvider provider_;
};

}  // namespace kelvo::app
