/*
 * Rebuilds a side panel from the model whenever something it shows changes. refresh() empties the
 * column, finds the inspected app in the uninstall store inside an observed read, and hands it to
 * showEntry(), or calls showMissing() when there is none. Leftovers come separately: the first
 * refresh for a new path queues their lookup, while showEntry() draws what the cache holds at that
 * moment. The click handlers pass the action to the store or workspace and leave the redrawing to
 * a later refresh.
 */
#include "KelvoMacApp/pages/uninstaller/uninstall_inspector.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/shell/components/check_box.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/scan_progress_line.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/pages/uninstaller/two_line_path.h"
#include "KelvoMacApp/shell/inspector_placeholder.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
constexpr KeyHintLine kAppIdleKeys[] = {
    {.keys = "↑ ↓", .label = "Move down and up"},
};
// Sets just the key hints; the other fields of the idle panel keep their defaults.
constexpr InspectorIdle kAppIdle{.keys = kAppIdleKeys};
}  // namespace

namespace {
// An absent size gives a dash, while a known size of 0 is still formatted as a size, so the two
// stay apart.
QString sizeOr(const std::optional<std::uint64_t>& bytes) {
    return bytes ? shown(format::bytes(*bytes)) : QString::fromUtf8("—");
}
}  // namespace

UninstallInspector::UninstallInspector(AppContext& context, QWidget* parent)
    : InspectorColumn(ScrollFocus::tabStop, parent), context_(context), observer_([this] { refresh(); }, this) {
    refresh();
}

void UninstallInspector::refresh() {
    clear();
    observer_.track([&] {
        const auto& subject = context_.model.inspected();
        // The inspected subject may be something other than an app; get_if then gives null, as
        // with no subject, and both end in the placeholder.
        const auto* app = subject ? std::get_if<Inspected::App>(&subject->value) : nullptr;
        if (!app) return showMissing();
        auto entry = context_.model.uninstall().entry(app->bundlePath);
        if (!entry) return showMissing();
        if (loadedFor_ != entry->app.path) {
            // Stored before the lookup is queued: a refresh that comes while it is pending finds
            // the same path and queues no second one. The lambda takes a copy of the entry because
            // this one is gone by the next turn, and `this` as context drops the call if the panel
            // is destroyed first.
            loadedFor_ = entry->app.path;
            // Looked up on the next turn, outside this observed read.
            QTimer::singleShot(0, this, [this, chosen = *entry] { context_.model.uninstall().leftovers(chosen); });
        }
        showEntry(*entry);
    });
    // Added after the blocks, so spare height collects below them and they stay at the top.
    blocks()->addStretch(1);
}

void UninstallInspector::showMissing() { addPlaceholder(makeInspectorPlaceholder(context_.theme, kAppIdle, content())); }

// Builds three blocks: the app with its total, the leftovers, the actions. The handlers hold the
// store by reference, so it must outlive these widgets; entries and paths they hold by value.
void UninstallInspector::showEntry(const AppEntry& entry) {
    AppModel& model = context_.model;
    UninstallStore& store = model.uninstall();
    const ThemeStore& theme = context_.theme;
    const auto& cache = store.leftoverCache();
    auto cached = cache.find(entry.app.path);
    // A path the cache lacks gives an empty vector, so the count and the loop below need no
    // separate case.
    const std::vector<Leftover> leftovers = cached == cache.end() ? std::vector<Leftover>{} : cached->second;
    const auto& kept = store.keptLeftovers();

    auto* header = addBlock();
    auto* icon = new QLabel(content());
    // Made on the first call and reused by later refreshes.
    static const QFileIconProvider provider;
    icon->setPixmap(provider.icon(QFileInfo(verbatim(entry.app.path))).pixmap(56, 56));
    header->addWidget(icon);
    header->addWidget(wordWrappedLabel(theme, FontRole::title2, Token::textPrimary, verbatim(entry.app.name), content()));
    header->addWidget(new ThemedLabel(theme, FontRole::title, Token::textPrimary,
                                      shown(format::upTo(store.uninstallBytes(entry))), content()));
    // The count takes in leftovers the user keeps: with three found and one unticked it still says
    // three.
    header->addWidget(new ThemedLabel(theme, FontRole::callout, Token::textSecondary,
                                      shown("App ") + sizeOr(store.size(entry.app.path)) + QString::fromUtf8(" · ") +
                                          shown(format::count(std::int64_t(leftovers.size()), "leftover", "leftovers")),
                                      content()));

    auto* along = addBlock();
    along->addWidget(new Eyebrow(theme, shown("Also removed"), Token::textTertiary, content()));
    if (leftovers.empty())
        along->addWidget(wordWrappedLabel(theme, FontRole::callout, Token::textSecondary,
                                          shown("Nothing else found in your Library."), content()));
    for (const Leftover& leftover : leftovers) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        // The box is the reverse of the kept set: ticked means the leftover goes with the app, and
        // a path in `kept` shows unticked.
        auto* box = new CheckBox(theme, kept.contains(leftover.path) ? CheckState::off : CheckState::on, content());
        QString kind = shown(label(leftover.kind));
        if (mayHoldPersonalData(leftover.kind)) kind += shown(" · may hold your data");
        box->setAccessibleName(kind);
        // The path is copied, as `leftover` refers into a local vector that ends with this call.
        connect(box, &QAbstractButton::clicked, this, [&store, path = leftover.path] { store.toggleKept(path); });
        row->addWidget(box, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        // Wrapped, so a narrow panel makes the row taller rather than
        // pushing the size out of view.
        texts->addWidget(wordWrappedLabel(theme, FontRole::callout, Token::textPrimary, kind, content()));
        texts->addWidget(new TwoLinePath(theme, FontRole::caption, Token::textTertiary,
                                         verbatim(format::path(leftover.path, model.home())), content()));
        // The texts take the stretch, so the box and the size keep their own widths and the path
        // gets the rest.
        row->addLayout(texts, 1);
        row->addWidget(new ThemedLabel(theme, FontRole::numberSmall, Token::textSecondary, sizeOr(store.size(leftover.path)),
                                       content()),
                       0, Qt::AlignTop);
        along->addLayout(row);
    }
    if (model.fullDiskAccess() == FullDiskAccessStatus::notGranted)
        along->addWidget(wordWrappedLabel(theme, FontRole::caption, Token::textTertiary,
                                          shown("App containers and shared containers are only visible with Full Disk Access."),
                                          content()));

    auto* actions = addBlock();
    auto* uninstall = new StyledButton(theme, StyledButton::Style::primary, shown("Uninstall…"), content());
    // While an app is asked to quit, a second uninstall would ask again.
    const auto& quitting = store.quitting();
    // Any app being asked to quit disables the button, not just the one shown here.
    uninstall->setEnabled(!model.runner().planWorking() && !quitting);
    connect(uninstall, &QAbstractButton::clicked, this, [&store, entry] { store.uninstall(entry); });
    actions->addWidget(uninstall, 0, Qt::AlignLeft);
    // An empty optional equals no path, so the line appears just for the app being waited for; the
    // panel of another app has the disabled button without it.
    if (quitting == entry.app.path)
        actions->addWidget(new ScanProgressLine(theme, shown("Waiting for ") + verbatim(entry.app.name) + shown(" to quit…"),
                                                content()),
                           0, Qt::AlignLeft);
    actions->addWidget(wordWrappedLabel(theme, FontRole::caption, Token::textTertiary,
                                        shown("Everything goes to the Trash and can be put back from History."), content()));
    auto* reveal = new StyledButton(theme, StyledButton::Style::quiet, shown("Reveal in Finder"), content(), Token::accentText);
    connect(reveal, &QAbstractButton::clicked, this, [this, path = entry.app.path] { context_.workspace.reveal(path); });
    actions->addWidget(reveal, 0, Qt::AlignLeft);
}

}  // namespace kelvo::app
