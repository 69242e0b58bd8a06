/*
 * Shows details and actions for the inspected map node, or a placeholder with key hints when there
 * is none to show. A refresh reads the subject, its node and its refusal under the observer, then
 * replaces the whole content widget instead of editing it. The buttons act on the storage map and
 * the workspace, and a change in the plan comes back as another refresh, which gives the plan
 * button its new label.
 */
#include "KelvoMacApp/pages/storage/node_inspector.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "KelvoMacApp/pages/storage/map_node_kind.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/inspector_placeholder.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
constexpr KeyHintLine kMapIdleKeys[] = {
    {.keys = "↑ ↓", .label = "Move down and up"},
    {.keys = "Space", .label = "Show in the inspector"},
    {.keys = "⌘↩", .label = "Review the plan"},
};
constexpr InspectorIdle kMapIdle{.keys = kMapIdleKeys};
}  // namespace

using client::MapNodeKind;

// Kinds without a note return an empty value, and the inspector then leaves out the whole Note
// section.
std::optional<std::string_view> mapKindNote(MapNodeKind kind) {
    switch (kind) {
        case MapNodeKind::photosLibrary:
            return "Your photo library. Kelvo never cleans it file by file: the Photos page in the sidebar cleans it "
                   "through the library itself.";
        case MapNodeKind::cloudPlaceholder:
            return "Stored in iCloud, not on this Mac. It takes no local space, and Kelvo never downloads it.";
        case MapNodeKind::unreadable:
            return "Kelvo couldn't read this folder: its permissions keep Kelvo out.";
        case MapNodeKind::otherVolume: return "Another disk mounted here. The map doesn't cross into other disks.";
        case MapNodeKind::needsAccess:
            return "macOS asks before any app opens this folder. Kelvo leaves it closed until you turn on Full Disk "
                   "Access, so you aren't interrupted by prompts.";
        default: return std::nullopt;
    }
}

namespace {
// A titled section: the eyebrow, then its content.
QVBoxLayout* section(const ThemeStore& theme, const QString& title, QVBoxLayout* column, QWidget* parent) {
    // The column takes over the new layout, and the caller adds the content to the returned one,
    // below the title.
    auto* group = new QVBoxLayout;
    group->setSpacing(6);
    group->addWidget(new Eyebrow(theme, title, Token::textTertiary, parent));
    column->addLayout(group);
    return group;
}
}  // namespace

// The layout must exist before the first refresh, which adds the content to it. It has no margins
// because the panel built inside brings its own.
NodeInspector::NodeInspector(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), observer_([this] { refresh(); }, this) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    refresh();
}

// Node and refusal are copied out of the tracked block, so the widgets are built outside it and
// their own reads are not recorded.
void NodeInspector::refresh() {
    std::optional<client::MapNode> node;
    std::optional<std::string> refusal;
    observer_.track([&] {
        AppModel& model = context_.model;
        const auto& subject = model.inspected();
        // The result is unused here. The read makes the observer follow the plan, which the button
        // label in build depends on.
        model.basket().selection();
        // A walk replaces the tree the id points into.
        model.storageMap().mapSummary();
        // The subject can be something other than a map node, in which case the pointer is null
        // and the placeholder is shown.
        const auto* picked = subject ? std::get_if<Inspected::Node>(&subject->value) : nullptr;
        if (!picked) return;
        // The lookup can come back empty, for instance for an id the present tree doesn't hold;
        // that also ends in the placeholder.
        node = model.storageMap().node(picked->id);
        if (node) refusal = model.storageMap().refusal(node->path);
    });
    // The refresh may have been set off by a button inside the old content, so that is deleted
    // later and not under its own click handler. Hiding it at once takes it out of the layout in
    // the meantime.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = node ? build(*node, refusal) : makeInspectorPlaceholder(context_.theme, kMapIdle, this);
    layout()->addWidget(content_);
}

// Both references point to locals of refresh that are gone when a button is clicked, so the click
// handlers capture copies. Sections are added from top to bottom in the order they are shown.
QWidget* NodeInspector::build(const client::MapNode& node, const std::optional<std::string>& refusal) {
    const ThemeStore& theme = context_.theme;
    AppModel& model = context_.model;
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // an unnamed filler; its buttons take the focus
    // Makes the panel follow the scroll area's width, so that long labels wrap to it.
    scroll->setWidgetResizable(true);
    auto* panel = new QWidget(scroll);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(24);

    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    auto* title = wordWrappedLabel(theme, FontRole::title2, Token::textPrimary,
                                   symbolGlyph(mapKindSymbol(node.kind)) + " " + oneLine(node.name), panel);
    title->setAccessibleName(oneLine(node.name));  // the kind's glyph is not read out
    header->addWidget(title);
    header->addWidget(new ThemedLabel(theme, FontRole::title, Token::textPrimary,
                                      QString::fromStdString(format::upTo(node.bytes)), panel));
    auto now = std::chrono::duration_cast<std::chrono::seconds>(context_.clock.now().time_since_epoch()).count();
    // Lower case because the age continues the line after "changed".
    QString age = QString::fromStdString(format::age(node.mtime, now)).toLower();
    header->addWidget(new ThemedLabel(theme, FontRole::callout, Token::textSecondary,
                                      QString::fromStdString(format::count(std::int64_t(node.files), "file", "files")) +
                                          shown(" · changed ") + age,
                                      panel));
    column->addLayout(header);

    auto* location = section(theme, shown("Location"), column, panel);
    auto* path = wordWrappedLabel(theme, FontRole::mono, Token::textSecondary, oneLine(format::path(node.path, model.home())), panel);
    // Lets the user select the path with the mouse to copy it.
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    location->addWidget(path);
    auto* reveal = new StyledButton(theme, StyledButton::Style::quiet, shown("Reveal in Finder"), panel, Token::accentText);
    connect(reveal, &QAbstractButton::clicked, this, [this, at = node.path] { context_.workspace.reveal(at); });
    location->addWidget(reveal, 0, Qt::AlignLeft);

    if (auto note = mapKindNote(node.kind))
        section(theme, shown("Note"), column, panel)
            ->addWidget(wordWrappedLabel(theme, FontRole::callout, Token::textSecondary, shown(*note), panel));
    // The full stop is added here, so a reason is expected to come without one: "it is in use"
    // would read "Kelvo won't move this: it is in use."
    if (refusal)
        section(theme, shown("Protected"), column, panel)
            ->addWidget(wordWrappedLabel(theme, FontRole::callout, Token::textSecondary,
                                         shown("Kelvo won't move this: ") + verbatim(*refusal) + ".", panel));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // A node without children has nothing to open, so it gets no button.
    if (node.childCount != 0) {
        auto* open = new StyledButton(theme, StyledButton::Style::secondary, shown("Open"), panel);
        connect(open, &QAbstractButton::clicked, this, [this, node] { context_.model.storageMap().open(node); });
        buttons->addWidget(open);
    }
    // A refused node gets no plan button at all; the Protected section above gives the reason
    // instead.
    if (!refusal) {
        bool planned = model.basket().selection().contains(node.path);
        auto* plan = new StyledButton(theme, StyledButton::Style::secondary,
                                      shown(planned ? "Remove from plan" : "Add to plan"), panel);
        connect(plan, &QAbstractButton::clicked, this, [this, node] { context_.model.storageMap().togglePlan(node); });
        buttons->addWidget(plan);
    }
    // Takes up the spare width, so the buttons stay at the left at their natural size.
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Takes up the spare height, so the sections stay at the top when the panel is shorter than
    // the view.
    column->addStretch(1);
    // Set last, as Qt wants the widget's layout in place before it is handed to a scroll area.
    scroll->setWidget(panel);
    return scroll;
}

}  // namespace kelvo::app
