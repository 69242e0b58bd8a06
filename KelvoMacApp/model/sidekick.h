#pragma once
// The assistant's panel state: its mode, the mode to reopen in, the page to
// return to from the full-page mode and the docked panel's width, kept in the
// preferences, and the texts sent to it. Chats, providers and answers come
// with the assistant itself.

#include <QPointer>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoMacApp/foundation/observation_registrar.h"
#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/page.h"
#include "platform/desktop/defaults.h"

namespace kelvo::app {

class AppModel;

class Sidekick {
public:
    enum class Mode { closed, floating, docked, full };

    // Restores mode, reopen mode and width from `defaults` (which outlives it)
    // without writing anything back.
    explicit Sidekick(platform::Defaults& defaults);

    Mode mode() const { return mode_.get(); }
    // Stores a different mode, remembers an open one to reopen in, and keeps
    // the model's page in line with the full-page mode.
    void setMode(Mode mode);
    Mode lastOpen() const { return lastOpen_; }
    std::optional<Page> returnPage() const { return returnPage_; }
    double panelWidth() const { return panelWidth_.get(); }
    // Stored on every assignment; the panel divider keeps it in 300...720.
    void setPanelWidth(double width);

    // The model's page changed from `from` to `to`.
    void pageChanged(Page from, Page to);
    // Closes an open panel, or reopens a closed one in its last open mode.
    void toggle();
    // Reopens a closed panel in its last open mode.
    void open();

    // The person's message for the current chat. Until the assistant answers,
    // a text with more than blanks and line breaks is kept, unanswered, in
    // `pendingTexts`; `routed` false asks for a plain answer, not intents.
    void send(const std::string& text, bool routed = true);
    const std::vector<std::string>& pendingTexts() const { return pendingTexts_.get(); }

    void setModel(AppModel* model) { model_ = model; }
    ObservationRegistrar& registrar() { return registrar_; }

    static std::string_view rawValue(Mode mode);
    static std::optional<Mode> modeFromRaw(std::string_view raw);

private:
    void setLastOpen(Mode mode);

    ObservationRegistrar registrar_;
    platform::Defaults& defaults_;
    Tracked<Mode> mode_;
    Mode lastOpen_ = Mode::floating;
    std::optional<Page> returnPage_;
    Tracked<double> panelWidth_;
    Tracked<std::vector<std::string>> pendingTexts_{registrar_, "pendingTexts"};
    QPointer<AppModel> model_;
};

}  // namespace kelvo::app
