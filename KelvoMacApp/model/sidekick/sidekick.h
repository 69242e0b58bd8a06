#pragma once
// The assistant's one state object, on the main thread: the chats with their
// lines (kept in the thread file), which chat is current and which has a run
// going, the provider new chats get, and the panel: its mode, the mode to
// reopen in, the page to return to from the full-page mode and the docked
// panel's width, kept in the preferences.

#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoMacApp/foundation/observation_registrar.h"
#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/page.h"
#include "KelvoMacApp/model/sidekick/sidekick_provider.h"
#include "KelvoMacApp/model/sidekick/sidekick_thread.h"
#include "KelvoMacApp/model/sidekick/thread_file.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/defaults.h"

namespace kelvo::app {

class AppModel;

class Sidekick {
public:
    enum class Mode { closed, floating, docked, full };
    using Message = SidekickMessage;

    // Restores the panel and the default provider from `defaults` without
    // writing anything back, and the chats from `threadFile` (none: no file
    // is read or written), newest first. `defaults` and `clock` outlive it.
    Sidekick(platform::Defaults& defaults, const platform::Clock& clock, std::optional<std::string> threadFile);
    // Panel and provider only, on the wall clock, with no thread file.
    explicit Sidekick(platform::Defaults& defaults);

    // Chats, in list order. Getters record the read.
    const std::vector<SidekickThread>& threads() const { return threads_.get(); }
    const std::optional<kit::UUID>& currentID() const { return currentID_.get(); }
    // Chosen by the chat list; an id that names no chat leaves `current` none.
    void setCurrentID(std::optional<kit::UUID> id) { currentID_.set(std::move(id)); }
    // The chat whose run is going; also the assistant's busy mark.
    const std::optional<kit::UUID>& workingThread() const { return workingThread_.get(); }
    // Text the chat view moves into its composer.
    const std::optional<std::string>& composerPrefill() const { return composerPrefill_.get(); }
    void setComposerPrefill(std::optional<std::string> text) { composerPrefill_.set(std::move(text)); }
    SidekickProvider defaultProvider() const { return defaultProvider_.get(); }
    // Stored on every assignment.
    void setDefaultProvider(SidekickProvider provider);

    // The first chat with `currentID`; null when none. Valid until the chats change.
    const SidekickThread* current() const;
    // The first chat with `id`, without recording a read; null when none.
    const SidekickThread* thread(const kit::UUID& id) const;
    // True while a run goes in the current chat.
    bool working() const;

    // Makes a chat ("New chat", the provider given or the default one, its
    // saved model), puts it first, makes it current and saves.
    kit::UUID newThread(std::optional<SidekickProvider> provider = std::nullopt);
    // The default provider becomes `provider`; an empty current chat takes
    // it (not saved), otherwise a new chat is made with it.
    void setProvider(SidekickProvider provider);
    // Ends its run first; the first remaining chat becomes current when it
    // was; saves.
    void deleteThread(const kit::UUID& id);
    // Writes every chat to the thread file; a failure is left for the next save.
    void save();
    // Changes the first chat with `id` in place and stamps it now; nothing
    // for an unknown id. Neither moves the chat nor saves.
    void update(const kit::UUID& id, const std::function<void(SidekickThread&)>& change);
    void append(const kit::UUID& id, Message message);

    // Ends the run that is going, if any: its task is cancelled and forgotten,
    // an agent's process ended, and the busy mark cleared at once. The file
    // is written when the run winds down.
    void stop();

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

    void setModel(AppModel* model);
    ObservationRegistrar& registrar() { return registrar_; }

    static std::string_view rawValue(Mode mode);
    static std::optional<Mode> modeFromRaw(std::string_view raw);

    // The model saved for `provider`; none when none is.
    std::optional<std::string> savedModel(SidekickProvider provider) const;

private:
    // One run of `send` (or of a card's choice): cancelled by `stop`, and
    // compared with `task_` by its ending step so a stopped run never unmarks
    // a newer one.
    struct Run {
        bool cancelled = false;
    };

    void setLastOpen(Mode mode);

    ObservationRegistrar registrar_;
    platform::Defaults& defaults_;
    const platform::Clock& clock_;
    ThreadFile threadFile_;
    Tracked<std::vector<SidekickThread>> threads_;
    Tracked<std::optional<kit::UUID>> currentID_;
    Tracked<std::optional<kit::UUID>> workingThread_{registrar_, "workingThread"};
    Tracked<std::optional<std::string>> composerPrefill_{registrar_, "composerPrefill"};
    Tracked<SidekickProvider> defaultProvider_;
    std::shared_ptr<Run> task_;
    Tracked<Mode> mode_;
    Mode lastOpen_ = Mode::floating;
    std::optional<Page> returnPage_;
    Tracked<double> panelWidth_;
    QPointer<AppModel> model_;
};

}  // namespace kelvo::app
