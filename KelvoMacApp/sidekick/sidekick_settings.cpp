/*
 * Builds a settings form whose controls write to the Sidekick store as they are used, and fills it
 * from three sources. Values the store can change by itself (default provider, key storage, key
 * problem) are read in refreshFromStore(), which the observer repeats on change. Model names and
 * the address are read when their fields are built. Server model lists and the stored key arrive
 * from coroutines that showEvent() starts. Those coroutines hold a QPointer to the form and test
 * it after waiting, because the form may be destroyed meanwhile.
 */
#include "KelvoMacApp/sidekick/sidekick_settings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QUrl>

#include <algorithm>

#include "KelvoMCP/lazy_curl_transport.h"
#include "KelvoMCP/open_ai_chat.h"
#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/settings/setting_rows.h"
#include "KelvoMacApp/shell/components/group_section.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/program_status.h"
#include "KelvoMacApp/sidekick/provider_menu.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {
constexpr int kPickerWidth = 200;
constexpr int kProgramModelWidth = 150;
// These two lists decide which keys local_ and programs_ hold. The lookups with at() throw for a
// provider outside them.
constexpr SidekickProvider kLocal[] = {SidekickProvider::ollama, SidekickProvider::lmstudio};
constexpr SidekickProvider kPrograms[] = {SidekickProvider::claude, SidekickProvider::codex, SidekickProvider::gemini,
                                          SidekickProvider::antigravity, SidekickProvider::opencode};

// A value that was never stored reads as empty text, which is also the data of the "First
// available" item, so such a provider selects that item.
QString text(const std::optional<std::string>& stored) { return verbatim(stored.value_or("")); }

// An address a request can go to; anything else is stored as typed and
// reported when a question is sent.
bool usableAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}
// The futures are made outside the coroutines: g++ 12 mishandles a lambda
// capturing by value that is built inside a co_await expression.
QFuture<std::expected<std::vector<std::string>, mcp::OpenAIChat::Failure>> listModels(QThreadPool& pool,
                                                                                        std::string address) {
    // The client moves into the closure, so the work on the pool owns what it uses and touches no
    // widget.
    mcp::OpenAIChat client(std::move(address), std::nullopt, "", std::make_shared<mcp::LazyCurlTransport>());
    return offMain(pool, [client = std::move(client)] { return client.models(); });
}

}  // namespace

// The sections appear in the order they are added. refreshFromStore() has to come after them,
// because it writes to widgets that are null until their section is built. Servers and the stored
// key are not asked here but on show.
SidekickSettings::SidekickSettings(AppContext& context, QWidget* parent)
    : SettingsForm(context.theme, parent), context_(context), observer_([this] { refreshFromStore(); }, this) {
    addDefaultSection();
    addLocalSection();
    addProgramsSection();
    addKeySection();
    addTamriSection();
    column()->addStretch(1);
    refreshFromStore();
}

// Returns the row's inner layout, already installed on a row widget. Callers use its
// parentWidget() as the parent of the controls they add, so those belong to the row. The stretch
// after the label pushes controls to the trailing edge; a control added with stretch 2 shares the
// spare width with it two to one.
QHBoxLayout* SidekickSettings::labelledRow(QWidget* section, QLayout* column, const QString& label) {
    auto* row = new QWidget(section);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 12, 8);
    line->addWidget(new ThemedLabel(context_.theme, FontRole::body, Token::textPrimary, label, row), 0, Qt::AlignVCenter);
    line->addStretch(1);
    column->addWidget(row);
    return line;
}

void SidekickSettings::addDefaultSection() {
    auto* section = new GroupSection(context_.theme, shown("Default"), std::nullopt, widget());
    QHBoxLayout* row = labelledRow(section, section->content(), shown("New chats use"));
    defaultPicker_ = new QComboBox(row->parentWidget());
    defaultPicker_->setAccessibleName(shown("New chats use"));
    const Sidekick& sidekick = context_.model.sidekick();
    for (SidekickProvider provider : SidekickProvider::allCases()) {
        // Not offered for new chats; it has a section of its own with only a note.
        if (provider == SidekickProvider::tamri) continue;
        const bool missing = provider == SidekickProvider::apple && sidekick.onDeviceModelMissing();
        // The provider's number travels as item data: the handler below casts it back and
        // refreshFromStore() finds the item by it, so neither depends on the item's position.
        defaultPicker_->addItem(shown(provider.title()) + (missing ? shown(kUnavailableHere) : QString()), int(provider));
        // Not pickable here: the item stays, greyed, so the list reads the same everywhere.
        if (missing)
            qobject_cast<QStandardItemModel*>(defaultPicker_->model())->item(defaultPicker_->count() - 1)->setEnabled(false);
    }
    // activated is sent only when the person picks an item, so the setCurrentIndex() in
    // refreshFromStore() does not write back to the store.
    connect(defaultPicker_, &QComboBox::activated, this, [this](int index) {
        auto provider = SidekickProvider::Value(defaultPicker_->itemData(index).toInt());
        context_.model.sidekick().setDefaultProvider(provider);
    });
    row->addWidget(defaultPicker_, 0, Qt::AlignVCenter);
    defaultPrivacy_ = settingsCaption(context_.theme, {}, section);
    section->content()->addWidget(defaultPrivacy_);
    column()->addWidget(section);
}

// Everything read from the store inside the tracked function is watched, and a change runs the
// whole function again. Fields the person types in are left out, so a refresh does not disturb
// typing.
void SidekickSettings::refreshFromStore() {
    observer_.track([this] {
        const Sidekick& sidekick = context_.model.sidekick();
        SidekickProvider provider = sidekick.defaultProvider();
        // findData() gives -1 for a default provider that is not in the list, and the picker then
        // shows no selection.
        defaultPicker_->setCurrentIndex(defaultPicker_->findData(int(provider)));
        defaultPrivacy_->setText(shown(provider.privacy()));
        // Unknown until the keyring was first asked, off the GUI thread.
        const std::optional<platform::SecretBackend>& backend = sidekick.keyBackend();
        // Without a keyring the store keeps the key in memory: say so rather than claim storage.
        keyCaption_->setText(!backend ? QString()
                             : *backend == platform::SecretBackend::secretService
                                 ? shown("The key is stored in your Keychain.")
                                 : shown("No keyring is running: the key is kept until Kelvo quits."));
        const std::optional<std::string>& problem = sidekick.keyProblem();
        keyProblem_->setText(problem ? shown(*problem) : QString());
        // Hiding the label, rather than only emptying it, also removes the space its margins take.
        keyProblem_->setVisible(problem.has_value());
    });
}

void SidekickSettings::addLocalSection() {
    auto* section = new GroupSection(context_.theme, shown("Local models"), std::nullopt, widget());
    for (SidekickProvider provider : kLocal) {
        QHBoxLayout* row = labelledRow(section, section->content(), shown(provider.title()));
        // Creates the map entry, which has to exist before showModels() below looks it up with
        // at(). Map references stay valid while further entries are added.
        LocalRow& local = local_[provider];
        local.picker = new QComboBox(row->parentWidget());
        local.picker->setMaximumWidth(kPickerWidth);
        local.picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // The label is the row's; screen readers get it as the picker's name.
        local.picker->setAccessibleName(shown(provider.title()));
        // Captures the provider and looks the picker up when called, so the handler holds no
        // reference to this function's locals.
        connect(local.picker, &QComboBox::activated, this, [this, provider](int index) {
            QComboBox* picker = local_.at(provider).picker;
            context_.model.sidekick().saveModel(picker->itemData(index).toString().toStdString(), provider);
        });
        row->addWidget(local.picker, 0, Qt::AlignVCenter);
        local.refresh = new StyledButton(context_.theme, StyledButton::Style::secondary, shown("Refresh"), row->parentWidget());
        local.refresh->setAccessibleName(shown("Refresh") + " " + shown(provider.title()));
        connect(local.refresh, &QAbstractButton::clicked, this, [this, provider] { refresh(provider); });
        row->addWidget(local.refresh, 0, Qt::AlignVCenter);
        // Gives the picker its "First available" item before a server has answered. A model saved
        // earlier is not in the list yet, so nothing is selected until the answer brings it.
        showModels(provider, {});
    }
    section->content()->addWidget(settingsCaption(
        context_.theme,
        shown("Ollama and LM Studio run models on this Mac; questions never leave it. Models with tool calling (for "
              "example Llama 3.1, Qwen 2.5) work best."),
        section));
    column()->addWidget(section);
}

// Replaces the whole list, then restores the selection from the store, not from what the picker
// showed before. local_ must already hold the provider.
void SidekickSettings::showModels(SidekickProvider provider, std::vector<std::string> models) {
    LocalRow& local = local_.at(provider);
    local.models = std::move(models);
    // Clearing and refilling moves the current index; the blocker keeps those steps from being
    // signalled as changes until the function ends.
    QSignalBlocker quiet(local.picker);
    local.picker->clear();
    // "First available" stores the empty text: new chats take the server's first model.
    local.picker->addItem(shown("First available"), QString());
    // The name serves as both label and data, so the text saved on a pick is exactly the one the
    // server listed.
    for (const std::string& name : local.models) local.picker->addItem(verbatim(name), verbatim(name));
    selectSavedModel(provider);
}

// With the models a and b listed, a saved b selects index 2, since "First available" takes index
// 0. Nothing saved selects 0, and a saved c gives -1.
void SidekickSettings::selectSavedModel(SidekickProvider provider) {
    QComboBox* picker = local_.at(provider).picker;
    // A saved name the server no longer lists selects nothing; it stays stored.
    picker->setCurrentIndex(picker->findData(text(context_.model.sidekick().savedModel(provider))));
}

void SidekickSettings::addProgramsSection() {
    auto* section = new GroupSection(context_.theme, shown("Your AI apps"), std::nullopt, widget());
    for (SidekickProvider provider : kPrograms) {
        QHBoxLayout* row = labelledRow(section, section->content(), shown(provider.title()));
        row->setSpacing(8);
        // Adds the provider's entry, which showEvent() later walks to refresh each status and
        // modelField() searches for the editor.
        ProgramRow& program = programs_[provider];
        program.status = new ProgramStatus(context_.theme, context_.model.sidekick(), provider, row->parentWidget());
        row->addWidget(program.status, 0, Qt::AlignVCenter);
        program.model = modelEditor(provider, row->parentWidget());
        program.model->setPlaceholderText(shown("Model (optional)"));
        program.model->setFixedWidth(kProgramModelWidth);
        program.model->setAccessibleName(shown(provider.title()) + " " + shown("Model (optional)"));
        row->addWidget(program.model, 0, Qt::AlignVCenter);
    }
    section->content()->addWidget(settingsCaption(
        context_.theme,
        shown("Sidekick runs these with only Kelvo's tools. Claude Code is tested; the others follow their "
              "documentation and may need an update when they change."),
        section));
    column()->addWidget(section);
}

// Shared by the program rows and the API provider. The saved name is read once, here; later
// changes in the store do not reach the field. textEdited comes only from the person's edits, not
// from setText().
QLineEdit* SidekickSettings::modelEditor(SidekickProvider provider, QWidget* parent) {
    auto* field = new QLineEdit(text(context_.model.sidekick().savedModel(provider)), parent);
    // Every keystroke is stored.
    connect(field, &QLineEdit::textEdited, this, [this, provider](const QString& typed) {
        context_.model.sidekick().saveModel(typed.toStdString(), provider);
    });
    return field;
}

// The API provider's field lives outside programs_, so it is answered first. A provider without a
// model field gives null, where the other lookups by provider would throw.
QLineEdit* SidekickSettings::modelField(SidekickProvider provider) const {
    if (provider == SidekickProvider::custom) return customModel_;
    auto found = programs_.find(provider);
    return found == programs_.end() ? nullptr : found->second.model;
}

// Address and model are stored while typing, but the key only on Return or the button, so half a
// key never replaces the stored one.
void SidekickSettings::addKeySection() {
    const SidekickProvider custom = SidekickProvider::custom;
    auto* section = new GroupSection(context_.theme, shown("API key (OpenRouter, OpenAI, Groq and others)"), std::nullopt,
                                     widget());
    QHBoxLayout* row = labelledRow(section, section->content(), shown("Address"));
    address_ = new QLineEdit(text(context_.model.sidekick().baseURL(custom)), row->parentWidget());
    address_->setAccessibleName(shown("Address"));
    // Stored as typed, every intermediate text included; empty stays empty.
    connect(address_, &QLineEdit::textEdited, this,
            [this](const QString& typed) { context_.model.sidekick().saveBaseURL(typed.toStdString()); });
    row->addWidget(address_, 2);

    row = labelledRow(section, section->content(), shown("Model"));
    customModel_ = modelEditor(custom, row->parentWidget());
    customModel_->setAccessibleName(shown("Model"));
    row->addWidget(customModel_, 2);

    row = labelledRow(section, section->content(), shown("API key"));
    key_ = new QLineEdit(row->parentWidget());
    key_->setEchoMode(QLineEdit::Password);
    key_->setAccessibleName(shown("API key"));
    // textEdited is not sent for setText(), so filling the field in readKey() does not count as
    // typing.
    connect(key_, &QLineEdit::textEdited, this, [this] { keyTyped_ = true; });
    connect(key_, &QLineEdit::returnPressed, this, [this] { saveKey(); });
    row->addWidget(key_, 2);

    auto* saveRow = new QWidget(section);
    auto* line = new QHBoxLayout(saveRow);
    line->setContentsMargins(0, 0, 12, 8);
    keyCaption_ = settingsCaption(context_.theme, {}, saveRow);
    line->addWidget(keyCaption_, 1);
    saveKey_ = new StyledButton(context_.theme, StyledButton::Style::secondary, shown("Save key"), saveRow);
    connect(saveKey_, &QAbstractButton::clicked, this, [this] { saveKey(); });
    line->addWidget(saveKey_, 0, Qt::AlignVCenter);
    section->content()->addWidget(saveRow);
    keyProblem_ = settingsCaption(context_.theme, {}, section, Token::danger);
    keyProblem_->setContentsMargins(12, 0, 12, 8);
    // Stays hidden until refreshFromStore() finds a problem in the store.
    keyProblem_->hide();
    section->content()->addWidget(keyProblem_);
    column()->addWidget(section);
}

// Has no controls, so nothing here is kept in a member or refreshed.
void SidekickSettings::addTamriSection() {
    auto* section = new GroupSection(context_.theme, shown(SidekickProvider(SidekickProvider::tamri).title()),
                                     std::nullopt, widget());
    auto* note = new ThemedLabel(context_.theme, FontRole::callout, Token::textSecondary,
                                 shown("Our own model is coming later."), section);
    note->setWordWrap(true);
    note->setContentsMargins(12, 8, 12, 8);
    section->content()->addWidget(note);
    column()->addWidget(section);
}

// Does not wait for the result: the outcome comes back through the store's keyProblem(), which
// refreshFromStore() watches.
void SidekickSettings::saveKey() {
    // Saved on the pool; a failure keeps the field's text and the old key, and
    // the store keeps why, shown under the field.
    context_.model.sidekick().saveKey(key_->text().toStdString());
}

// The coroutine starts at once and runs on after the returned task is dropped; it keeps its own
// copy of the pointer.
void SidekickSettings::refresh(SidekickProvider provider) { refreshTask(QPointer<SidekickSettings>(this), provider); }

void SidekickSettings::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. The pane was not reopened then, so a key being typed is left alone and no server
    // is asked.
    if (event->spontaneous()) return;
    for (auto& [provider, program] : programs_) program.status->look();
    // Coming back on screen reads the stored key again, as a new pane would.
    keyTyped_ = false;
    // Neither call blocks: each runs to its first wait and returns, so the key and the model lists
    // arrive in no fixed order.
    readKey(QPointer<SidekickSettings>(this));
    refreshLocalServers(QPointer<SidekickSettings>(this));
}

// Waits for the first server's task to finish before starting the second. A failed or skipped
// first request ends its task normally, so the second server is still asked.
QCoro::Task<> SidekickSettings::refreshLocalServers(QPointer<SidekickSettings> self) {
    co_await refreshTask(self, SidekickProvider::ollama);
    if (!self) co_return;
    co_await refreshTask(self, SidekickProvider::lmstudio);
}

// Static, with the form passed as a QPointer, since a member coroutine would resume with a
// dangling this if the form were destroyed during the wait. The pointer turns null instead.
QCoro::Task<> SidekickSettings::refreshTask(QPointer<SidekickSettings> self, SidekickProvider provider) {
    if (!self) co_return;
    const std::optional<std::string> address = self->context_.model.sidekick().baseURL(provider);
    if (!address || !usableAddress(*address)) co_return;  // the list stays as it is
    // The address is copied into the request, so editing the field meanwhile does not affect it.
    // The code after the wait touches the form only once self is tested again.
    auto listed = co_await listModels(self->context_.model.pool(), *address);
    if (!self) co_return;
    // An unreachable server or a failed answer leaves only "First available".
    self->showModels(provider, listed ? std::move(*listed) : std::vector<std::string>{});
}

// Fills the key field from the store, or empties it when no key is stored.
QCoro::Task<> SidekickSettings::readKey(QPointer<SidekickSettings> self) {
    std::optional<std::string> key = co_await self->context_.model.sidekick().readKey();
    // Tested after the wait, because the form can go away or the person can start typing while the
    // key is being read. Testing before it would miss both.
    if (!self || self->keyTyped_) co_return;
    self->key_->setText(verbatim(key.value_or("")));
}

}  // namespace kelvo::app
