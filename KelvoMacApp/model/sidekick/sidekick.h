#pragma once
// The assistant's one state object, on the main thread: the chats with their
// lines (kept in the thread file), which chat is current and which has a run
// going, the provider new chats get, and the panel: its mode, the mode to
// reopen in, the page to return to from the full-page mode and the docked
// panel's width, kept in the preferences.

#include <QPointer>
#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <expected>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoMacApp/foundation/observation_registrar.h"
#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoIntent/intent.h"
#include "KelvoIntent/intent_choice.h"
#include "KelvoIntent/intent_decision.h"
#include "KelvoMCP/chat_transport.h"
#include "KelvoMacApp/model/intent/intent_cards.h"
#include "KelvoMacApp/model/intent/intent_request.h"
#include "KelvoMacApp/model/page.h"
#include "KelvoMacApp/model/sidekick/sidekick_environment.h"
#include "KelvoMacApp/model/sidekick/sidekick_error.h"
#include "KelvoMacApp/model/sidekick/sidekick_provider.h"
#include "KelvoMacApp/model/sidekick/sidekick_thread.h"
#include "KelvoMacApp/model/sidekick/thread_file.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/defaults.h"
#include "platform/secrets/secret_store.h"
#include "platform/system_language_model.h"

namespace kelvo::app {

class AppModel;
class ModelThreadGate;
class AgentRun;

class Sidekick {
public:
    enum class Mode { closed, floating, docked, full };
    using Message = SidekickMessage;

    // Restores the panel and the default provider from `defaults` without
    // writing anything back (with no provider stored, the first that can
    // answer here, see `firstReadyProvider`), and the chats from `threadFile` (none: no file
    // is read or written), newest first. `page` is the app's page, which the
    // full-page mode shows (none: the mode is the panel's alone); a restored
    // full mode and a restored assistant page are brought in line at once.
    // `defaults`, `clock` and `page` outlive it.
    Sidekick(platform::Defaults& defaults, const platform::Clock& clock, std::optional<std::string> threadFile,
             SidekickEnvironment environment = {}, Tracked<Page>* page = nullptr);
    ~Sidekick();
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
    // Changes to one chat: each changes the first chat with `id` in place
    // and stamps it now; nothing for an unknown id. None moves the chat or
    // saves.
    void append(const kit::UUID& id, Message message);
    // Its title (the person's first words in it).
    void rename(const kit::UUID& id, std::string title);
    // The model its provider answers with (the first one a server lists, when
    // none was chosen).
    void chooseModel(const kit::UUID& id, std::string model);
    // The session a command-line agent continues on the chat's next run.
    void rememberSession(const kit::UUID& id, std::string sessionID);
    // The text of its line `lineID`; nothing when it has no such line.
    void replaceText(const kit::UUID& id, const kit::UUID& lineID, std::string text);

    // The intent cards made while the app runs, by the id of the intent line
    // that shows each.
    const std::map<kit::UUID, IntentRequest>& intentCards() const { return cards_.cards(); }

    // Accepts the person's message (trimmed) for the current chat, making a
    // chat when there is none, and starts a run: with `routed`, the intent
    // road first, then the chat's provider. Dropped when blank, while any run
    // goes, or without the app model.
    void send(const std::string& text, bool routed);
    // Ends the run that is going, if any: its task is cancelled and forgotten,
    // an agent's process ended, and the busy mark cleared at once. The file
    // is written when the run winds down.
    void stop();
    // The app model is going: the exchange in flight is given up and tool
    // calls still waiting for the GUI thread are answered with an error.
    void quit();
    // Carries out one decision in chat `chatID`: a read-only step is
    // performed and noted, a proposal, question, refusal or note becomes a
    // card. False when the message is for the provider (a pass-through or an
    // explanation).
    bool handle(const intent::IntentDecision& decision, const intent::Intent& intent, const std::string& utterance,
                const kit::UUID& chatID);
    // The readiness sentence of `provider`; none when it can answer.
    std::optional<std::string> problem(SidekickProvider provider) const;
    // True when this system has no on-device model at all, so the on-device
    // provider can never answer here.
    bool onDeviceModelMissing() const;
    // The provider a person who chose none gets: the on-device model when it
    // is ready, else an agent tool found on the machine, a local server whose
    // program is installed, or a chat-completions server with a stored key
    // (tested ones first, each group in list order); else the on-device
    // provider, whose readiness sentence says how to choose another.
    SidekickProvider firstReadyProvider() const;
    // The one-line summary an intent line shows for `request`.
    static std::string cardText(const IntentRequest& request);

    // Intent cards, through their one state machine (`IntentCards`). Each
    // acts only on a pending card.
    void confirmCard(const kit::UUID& id);
    void cancelCard(const kit::UUID& id);
    // Cancels the card and puts its words back into the composer.
    void changeCard(const kit::UUID& id);
    // Acts on an offered choice as the assistant's run; nothing while a run goes.
    void choose(const intent::IntentChoice& choice, const kit::UUID& id);
    // The first chat holding a line with `messageID`; null when none.
    const SidekickThread* threadContaining(const kit::UUID& messageID) const;

    // Answer text streamed into chat `chatID`: appended to its last assistant
    // line after a blank line, replacing that line's text, or continuing it
    // with nothing between; a new line when the last one is not an answer.
    // The chat's time is left alone.
    void appendAssistant(const std::string& text, const kit::UUID& chatID);
    void setAssistant(const std::string& text, const kit::UUID& chatID);
    void extendAssistant(const std::string& text, const kit::UUID& chatID);

    Mode mode() const { return mode_.get(); }
    // Stores a different mode, remembers an open one to reopen in, and keeps
    // the page in line with the full-page mode: entering it shows the
    // assistant's page, leaving it shows the page it was entered from. The
    // page is written directly; nothing calls back here.
    void setMode(Mode mode);
    Mode lastOpen() const { return lastOpen_; }
    std::optional<Page> returnPage() const { return returnPage_; }
    double panelWidth() const { return panelWidth_.get(); }
    // Stored on every assignment; the panel divider keeps it in 300...720.
    void setPanelWidth(double width);

    // The app's page changed from `from` to `to` (said by its owner, the
    // model): showing the assistant's page is the full-page mode, leaving it
    // closes the panel to the pill. Changes the mode only, never the page.
    void pageChanged(Page from, Page to);
    // Closes an open panel, or reopens a closed one in its last open mode.
    void toggle();
    // Reopens a closed panel in its last open mode.
    void open();

    void setModel(AppModel* model);
    // Looks on the model's pool whether keys are stored, so readiness never
    // asks the keyring on the GUI thread; then takes in what was seen.
    QCoro::Task<> lookForKeys();
    ObservationRegistrar& registrar() { return registrar_; }

    static std::string_view rawValue(Mode mode);
    static std::optional<Mode> modeFromRaw(std::string_view raw);

    // The model saved for `provider`; none when none is.
    std::optional<std::string> savedModel(SidekickProvider provider) const;

    // Provider settings: written by these verbs and nowhere else. The model
    // and the address go to the preferences as given, an empty text
    // included; the API provider's key goes to the keyring on the model's
    // pool, never on the GUI thread.
    void saveModel(std::string_view model, SidekickProvider provider);
    // The address `provider` is reached on: as stored, else its built-in one.
    std::optional<std::string> baseURL(SidekickProvider provider) const;
    // The API provider's address.
    void saveBaseURL(std::string_view address);
    // The API provider's stored key, read on the model's pool; none when
    // none is stored, without keys or without the app model.
    QCoro::Task<std::optional<std::string>> readKey();
    // Saves the API provider's key unchanged (empty: removes it) on the
    // model's pool. A failure keeps the old key and its sentence stays in
    // `keyProblem` until a save succeeds.
    using KeySave = std::expected<void, platform::SecretStoreError>;
    QCoro::Task<KeySave> saveKey(std::string key);
    // Why the last save of the key failed; none after a good one.
    const std::optional<std::string>& keyProblem() const { return keyProblem_.get(); }
    // Where the keys are held, once the keyring has been asked anything.
    const std::optional<platform::SecretBackend>& keyBackend() const { return keyBackend_.get(); }

private:
    // One run of `send` (or of a card's choice): cancelled by `stop`, and
    // compared with `task_` by its ending step so a stopped run never unmarks
    // a newer one.
    struct Run {
        bool cancelled = false;
        // Read by the chat-completions client on the pool.
        std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    };
    using Result = std::expected<void, SidekickError>;

    QCoro::Task<> runMessage(std::shared_ptr<Run> run, std::string text, bool routed, kit::UUID chatID,
                             std::vector<Message> history, SidekickThread chat);
    QCoro::Task<> runChoice(std::shared_ptr<Run> run, kit::UUID cardID, intent::IntentChoice choice, kit::UUID chatID);
    QCoro::Task<> runConfirm(kit::UUID cardID, intent::IntentProposal proposal);
    // Clears the busy mark and saves, unless a newer run has taken over.
    void endRun(const std::shared_ptr<Run>& run);
    // Changes the first chat with `id` in place and stamps it now; nothing
    // for an unknown id. The chat changes above go through it.
    void edit(const kit::UUID& id, const std::function<void(SidekickThread&)>& change);
    // The provider's answer, or a problem line; nothing once cancelled.
    QCoro::Task<> ask(std::shared_ptr<Run> run, std::string text, std::vector<Message> history, SidekickThread chat);
    QCoro::Task<Result> answer(std::shared_ptr<Run> run, std::string text, std::vector<Message> history,
                               SidekickThread chat);
    QCoro::Task<Result> sendHTTP(std::shared_ptr<Run> run, std::string text, std::vector<Message> history,
                                 SidekickThread chat);
    QCoro::Task<Result> sendAgent(std::shared_ptr<Run> run, std::string text, std::vector<Message> history,
                                  SidekickThread chat);
    enum class Join { block, replace, extend };  // how streamed text meets the last answer
    void streamAnswer(const std::string& text, const kit::UUID& chatID, Join join);
    QCoro::Task<Result> sendApple(std::shared_ptr<Run> run, std::string text, std::vector<Message> history,
                                  kit::UUID chatID);
    const platform::SystemLanguageModel& languageModel() const;
    std::shared_ptr<const mcp::ChatTransport> transport() const;
    // The in-app tools' way to the GUI thread; closed when the assistant goes.
    std::shared_ptr<ModelThreadGate> toolGate();

    void setLastOpen(Mode mode);
    // Stores the mode and the mode to reopen in; the page is left alone.
    void storeMode(Mode mode);
    void noteKeys();
    // True once the person picked a provider (stored).
    bool providerChosen() const;

    ObservationRegistrar registrar_;
    platform::Defaults& defaults_;
    const platform::Clock& clock_;
    ThreadFile threadFile_;
    Tracked<std::vector<SidekickThread>> threads_;
    Tracked<std::optional<kit::UUID>> currentID_;
    Tracked<std::optional<kit::UUID>> workingThread_{registrar_, "workingThread"};
    Tracked<std::optional<std::string>> composerPrefill_{registrar_, "composerPrefill"};
    Tracked<SidekickProvider> defaultProvider_;
    IntentCards cards_{registrar_, "intentCards"};
    SidekickEnvironment environment_;
    std::shared_ptr<Run> task_;
    std::map<kit::UUID, std::shared_ptr<platform::LanguageModelChatSession>> appleSessions_;
    std::shared_ptr<ModelThreadGate> toolGate_;
    // The running agent's process; at most one is referenced.
    std::shared_ptr<AgentRun> process_;
    Tracked<Mode> mode_;
    Mode lastOpen_ = Mode::floating;
    std::optional<Page> returnPage_;
    Tracked<Page>* page_ = nullptr;
    Tracked<double> panelWidth_;
    // What the last look at the keyring found: whether the API provider's key is there, where keys live.
    Tracked<bool> keyStored_{registrar_, "keyStored", false};
    Tracked<std::optional<platform::SecretBackend>> keyBackend_{registrar_, "keyBackend"};
    Tracked<std::optional<std::string>> keyProblem_{registrar_, "keyProblem"};
    QPointer<AppModel> model_;
};

}  // namespace kelvo::app
