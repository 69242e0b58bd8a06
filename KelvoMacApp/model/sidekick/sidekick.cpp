/*
 * Holds the assistant's state: its chats, the current chat, the default provider and how the panel
 * is shown. The constructor restores this from the preferences and the chat file; setters write
 * preferences at once, while chat changes go through edit and reach the file when save is called.
 * Mode and app page are kept in step both ways: setMode moves the page, and pageChanged moves the
 * mode. Running work is tracked by task_, process_ and workingThread_, which stop clears together,
 * whereas quit only signals that work must end.
 */
#include "KelvoMacApp/model/sidekick/sidekick.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "KelvoMacApp/foundation/enum_names.h"
#include "KelvoMacApp/model/agents/model_thread_gate.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/sidekick/agent_run.h"
#include "KelvoMacApp/model/sidekick/provider_settings.h"
#include "platform/desktop/system_clock.h"

namespace kelvo::app {

namespace {
// These names are what the preferences hold, so renaming one makes a mode saved earlier
// unreadable.
constexpr EnumNames<Sidekick::Mode, 4> kModes{{
    {Sidekick::Mode::closed, "closed"},
    {Sidekick::Mode::floating, "floating"},
    {Sidekick::Mode::docked, "docked"},
    {Sidekick::Mode::full, "full"},
}};

Sidekick::Mode restoredMode(const platform::Defaults& defaults) {
    // This key wins over the one storeMode writes. The second key is read only when the first is
    // absent; an unknown name under the first goes straight to the PanelOpen flag, where "true" or
    // "1" means docked.
    std::optional<std::string> text = defaults.string("KelvoSidekickMode");
    if (!text) text = defaults.string("Kelvo.Sidekick.Mode");
    if (text)
        if (auto mode = Sidekick::modeFromRaw(*text)) return *mode;
    auto open = defaults.string("Kelvo.Sidekick.PanelOpen");
    return open && (*open == "true" || *open == "1") ? Sidekick::Mode::docked : Sidekick::Mode::closed;
}

double restoredWidth(const platform::Defaults& defaults) {
    double width = 0;
    // Text that is no number, zero and negative widths all end as 380; "420.000000", the form
    // setPanelWidth writes, gives 420.
    if (auto text = defaults.string("Kelvo.Sidekick.PanelWidth")) {
        auto result = std::from_chars(text->data(), text->data() + text->size(), width);
        if (result.ec != std::errc{}) width = 0;
    }
    return width > 0 ? width : 380;
}

std::optional<SidekickProvider> restoredProvider(const platform::Defaults& defaults) {
    auto raw = defaults.string("Kelvo.Sidekick.Provider");
    return raw ? SidekickProvider::fromRaw(*raw) : std::nullopt;
}

// Newest first; chats of the same time keep their order from the file.
std::vector<SidekickThread> newestFirst(std::vector<SidekickThread> threads) {
    std::stable_sort(threads.begin(), threads.end(),
                     [](const SidekickThread& a, const SidekickThread& b) { return a.updatedAt > b.updatedAt; });
    return threads;
}

std::optional<kit::UUID> firstID(const std::vector<SidekickThread>& threads) {
    if (threads.empty()) return std::nullopt;
    return threads.front().id;
}

const platform::Clock& wallClock() {
    // Static, so the reference handed to the constructor stays valid after this call.
    static const platform::SystemClock clock;
    return clock;
}
}  // namespace

std::string_view Sidekick::rawValue(Mode mode) { return enumName(kModes, mode); }

std::optional<Sidekick::Mode> Sidekick::modeFromRaw(std::string_view raw) { return enumFromName(kModes, raw); }

Sidekick::Sidekick(platform::Defaults& defaults) : Sidekick(defaults, wallClock(), std::nullopt) {}

// Members are initialised in the order the class declares them, whatever the order here. threads_
// reads threadFile_, and currentID_ and the code below read threads_ and mode_, so the
// declarations must keep that order.
Sidekick::Sidekick(platform::Defaults& defaults, const platform::Clock& clock, std::optional<std::string> threadFile,
                   SidekickEnvironment environment, Tracked<Page>* page)
    : defaults_(defaults),
      clock_(clock),
      threadFile_(std::move(threadFile)),
      threads_(registrar_, "threads", newestFirst(threadFile_.load())),
      currentID_(registrar_, "currentID", firstID(threads_.peek())),
      defaultProvider_(registrar_, "defaultProvider", restoredProvider(defaults).value_or(SidekickProvider::apple)),
      environment_(std::move(environment)),
      mode_(registrar_, "mode", restoredMode(defaults)),
      page_(page),
      panelWidth_(registrar_, "panelWidth", restoredWidth(defaults)) {
    auto last = defaults.string("Kelvo.Sidekick.LastOpen");
    auto lastMode = last ? modeFromRaw(*last) : std::nullopt;
    // Only the two panel modes are accepted. With nothing usable stored, a restored full or closed
    // mode gives floating.
    if (lastMode == Mode::floating || lastMode == Mode::docked)
        lastOpen_ = *lastMode;
    else
        lastOpen_ = mode_.peek() == Mode::docked ? Mode::docked : Mode::floating;
    // Chosen afresh at each launch until the person picks one, so a tool
    // installed later is found.
    if (!providerChosen()) defaultProvider_.set(firstReadyProvider());
    // A start on the assistant's page is the full-page mode, and a restored
    // full-page mode shows that page; neither has a page to go back to.
    if (!page_) return;
    // Set directly rather than through storeMode, so the saved mode stays as it was. returnPage_
    // stays empty, and leaving full mode then leads to the overview page.
    if (page_->peek() == Page::sidekick)
        mode_.set(Mode::full);
    else if (mode_.peek() == Mode::full)
        page_->set(Page::sidekick);
}

std::optional<std::string> Sidekick::savedModel(SidekickProvider provider) const {
    return provider_settings::savedModel(defaults_, provider);
}

// Asks the preferences, not defaultProvider_, because the provider picked automatically at launch
// is never stored and must not count as the person's choice.
bool Sidekick::providerChosen() const { return restoredProvider(defaults_).has_value(); }

void Sidekick::setDefaultProvider(SidekickProvider provider) {
    defaultProvider_.set(provider);
    defaults_.setString("Kelvo.Sidekick.Provider", provider.rawValue());
}

const SidekickThread* Sidekick::current() const {
    const auto& id = currentID_.get();
    // Called for the recorded read alone: thread looks at the chats with peek, which would leave a
    // change to them unnoticed.
    threads_.get();
    return id ? thread(*id) : nullptr;
}

// The pointer leads into the chat list, so it must not be used after a chat is added, removed or
// edited.
const SidekickThread* Sidekick::thread(const kit::UUID& id) const {
    const auto& threads = threads_.peek();
    auto found = std::find_if(threads.begin(), threads.end(), [&](const SidekickThread& t) { return t.id == id; });
    return found == threads.end() ? nullptr : &*found;
}

bool Sidekick::working() const {
    const auto& working = workingThread_.get();
    // Without the first test, no working chat and no current chat would compare equal and count as
    // working.
    return working && working == currentID_.get();
}

kit::UUID Sidekick::newThread(std::optional<SidekickProvider> provider) {
    SidekickProvider chosen = provider.value_or(defaultProvider_.peek());
    SidekickThread made{.id = kit::UUID::random(),
                        .title = "New chat",
                        .provider = chosen,
                        .model = savedModel(chosen),
                        .messages = {},
                        .sessionID = std::nullopt,
                        .updatedAt = clock_.now()};
    // Copied first, because the chat is moved into the list on the next line. The list changes
    // before currentID_, so the new id can already be found.
    kit::UUID id = made.id;
    threads_.edit([&](std::vector<SidekickThread>& threads) { threads.insert(threads.begin(), std::move(made)); });
    currentID_.set(id);
    save();
    return id;
}

void Sidekick::setProvider(SidekickProvider provider) {
    setDefaultProvider(provider);
    const auto& id = currentID_.peek();
    const SidekickThread* chat = id ? thread(*id) : nullptr;
    // Only a chat without messages switches provider; one with messages keeps its own, and a new
    // chat is opened instead.
    if (chat && chat->messages.empty()) {
        std::optional<std::string> model = savedModel(provider);
        kit::UUID chatID = chat->id;
        edit(chatID, [&](SidekickThread& t) {
            t.provider = provider;
            t.model = model;
        });
    } else {
        newThread(provider);
    }
}

void Sidekick::deleteThread(const kit::UUID& id) {
    // Stopped while the chat still exists, so no work is left running for a removed chat.
    if (workingThread_.peek() == id) stop();
    threads_.edit([&](std::vector<SidekickThread>& threads) {
        std::erase_if(threads, [&](const SidekickThread& t) { return t.id == id; });
    });
    appleSessions_.erase(id);
    if (currentID_.peek() == id) currentID_.set(firstID(threads_.peek()));
    save();
}

void Sidekick::save() { threadFile_.save(threads_.peek(), clock_.now()); }

// Common path for changes to one chat. An unknown id does nothing, so a late result for a deleted
// chat is dropped, and the lookup inside can rely on finding it. The time is updated but the chat
// keeps its place; sorting by time happens on loading. Nothing is written to the file here.
void Sidekick::edit(const kit::UUID& id, const std::function<void(SidekickThread&)>& change) {
    if (!thread(id)) return;
    auto now = clock_.now();
    threads_.edit([&](std::vector<SidekickThread>& threads) {
        auto found = std::find_if(threads.begin(), threads.end(), [&](const SidekickThread& t) { return t.id == id; });
        change(*found);
        found->updatedAt = now;
    });
}

void Sidekick::append(const kit::UUID& id, Message message) {
    // Moving the captured message is right only because edit calls the change at most once.
    edit(id, [&](SidekickThread& t) { t.messages.push_back(std::move(message)); });
}

void Sidekick::rename(const kit::UUID& id, std::string title) {
    edit(id, [&](SidekickThread& t) { t.title = std::move(title); });
}

void Sidekick::chooseModel(const kit::UUID& id, std::string model) {
    edit(id, [&](SidekickThread& t) { t.model = std::move(model); });
}

void Sidekick::rememberSession(const kit::UUID& id, std::string sessionID) {
    edit(id, [&](SidekickThread& t) { t.sessionID = std::move(sessionID); });
}

void Sidekick::replaceText(const kit::UUID& id, const kit::UUID& lineID, std::string text) {
    const SidekickThread* chat = thread(id);
    // Checked beforehand so that a missing line doesn't renew the chat's time, and so the search
    // below has a line to write to.
    if (!chat || std::ranges::none_of(chat->messages, [&](const Message& line) { return line.id == lineID; })) return;
    edit(id, [&](SidekickThread& t) {
        std::ranges::find_if(t.messages, [&](const Message& line) { return line.id == lineID; })->text = std::move(text);
    });
}

Sidekick::~Sidekick() { quit(); }

void Sidekick::quit() {
    // Only signals, and the destructor calls it again, so it must bear being run twice.
    if (task_) task_->cancel->store(true);
    if (toolGate_) toolGate_->close();
}

void Sidekick::setModel(AppModel* model) {
    model_ = model;
    if (environment_.lookForKeysAtStart) lookForKeys();
}

std::shared_ptr<ModelThreadGate> Sidekick::toolGate() {
    // Made on first use because it needs the app model; until setModel has supplied one, the
    // result is null.
    if (!toolGate_ && model_) toolGate_ = std::make_shared<ModelThreadGate>(*model_);
    return toolGate_;
}

void Sidekick::stop() {
    if (task_) {
        // Both marks are set before task_ is dropped, as it is the way to reach them.
        task_->cancelled = true;
        task_->cancel->store(true);
    }
    task_.reset();
    if (auto agent = std::move(process_)) agent->stop();
    workingThread_.set(std::nullopt);
}

void Sidekick::setLastOpen(Mode mode) {
    lastOpen_ = mode;
    defaults_.setString("Kelvo.Sidekick.LastOpen", rawValue(mode));
}

void Sidekick::setPanelWidth(double width) {
    panelWidth_.set(width);
    defaults_.setString("Kelvo.Sidekick.PanelWidth", std::to_string(width));
}

void Sidekick::storeMode(Mode mode) {
    mode_.set(mode);
    defaults_.setString("Kelvo.Sidekick.Mode", rawValue(mode));
    if (mode == Mode::floating || mode == Mode::docked) setLastOpen(mode);
}

void Sidekick::setMode(Mode mode) {
    Mode old = mode_.peek();
    if (mode == old) return;
    // Stored before the page moves: if that move is reported to pageChanged, it finds the new mode
    // in place and changes nothing. From docked on the overview page, full records overview and
    // shows the assistant's page; docked again then goes back to overview.
    storeMode(mode);
    if (!page_) return;
    if (mode == Mode::full && page_->peek() != Page::sidekick) {
        returnPage_ = page_->peek();
        page_->set(Page::sidekick);
    } else if (old == Mode::full && page_->peek() == Page::sidekick) {
        page_->set(returnPage_.value_or(Page::overview));
    }
}

void Sidekick::pageChanged(Page from, Page to) {
    if (to == Page::sidekick) {
        // Already full means setMode moved the page and recorded where to return. Otherwise the
        // page was changed elsewhere, so the mode follows through storeMode, which leaves the page
        // alone.
        if (mode_.peek() == Mode::full) return;
        returnPage_ = from;
        storeMode(Mode::full);
    } else if (from == Page::sidekick && mode_.peek() == Mode::full) {
        // Back to the corner: a docked panel would take the room of every
        // later page, and it would come back with the next launch.
        storeMode(Mode::closed);
    }
}

// storeMode remembers only floating and docked, so closing from the full page and toggling again
// opens a panel.
void Sidekick::toggle() { setMode(mode_.peek() == Mode::closed ? lastOpen_ : Mode::closed); }

void Sidekick::open() {
    if (mode_.peek() == Mode::closed) setMode(lastOpen_);
}

}  // namespace kelvo::app
