/*
 * Fills the inspector column for the inspected finding and rebuilds it on every refresh. The
 * model's inspected subject supplies an id, which refresh resolves against the current security
 * report before it builds either the finding's blocks or the placeholder. Both reads happen inside
 * the observer's tracking, so a new subject or a new report leads to the next rebuild.
 */
#include "KelvoMacApp/pages/security/finding_inspector.h"

#include <QVBoxLayout>

#include <algorithm>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/pages/security/finding_action_button.h"
#include "KelvoMacApp/pages/security/severity_tag.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/components/wrapping_text.h"
#include "KelvoMacApp/shell/inspector_placeholder.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
constexpr KeyHintLine kFindingIdleKeys[] = {
    {.keys = "↑ ↓", .label = "Move down and up"},
};
constexpr InspectorIdle kFindingIdle{.keys = kFindingIdleKeys};
}  // namespace

// Returns a copy, so the result stays valid when the report is replaced. A missing report and an
// unknown id look the same to the caller: both give nullopt.
std::optional<security::Finding> findingWithId(const std::optional<security::SecurityReport>& report,
                                               const std::string& id) {
    if (!report) return std::nullopt;
    auto found = std::ranges::find(report->findings, id, &security::Finding::id);
    if (found == report->findings.end()) return std::nullopt;
    return *found;
}

FindingInspector::FindingInspector(AppContext& context, QWidget* parent)
    : InspectorColumn(ScrollFocus::tabStop, parent), context_(context), observer_([this] { refresh(); }, this) {
    refresh();
}

void FindingInspector::refresh() {
    // Comes before the new blocks are made; otherwise each refresh would add its blocks to those
    // of the last one.
    clear();
    observer_.track([&] {
        const auto& subject = context_.model.inspected();
        // With nothing inspected, or a subject of another type, this is null and the placeholder
        // shows.
        const auto* chosen = subject ? std::get_if<Inspected::Finding>(&subject->value) : nullptr;
        if (!chosen) return showMissing();
        auto finding = findingWithId(context_.model.security().securityReport(), chosen->id);
        finding ? showFinding(*finding) : showMissing();
    });
    // Added last for both outcomes, so spare height gathers below the blocks and they stay at the
    // top.
    blocks()->addStretch(1);
}

void FindingInspector::showMissing() { addPlaceholder(makeInspectorPlaceholder(context_.theme, kFindingIdle, content())); }

void FindingInspector::showFinding(const security::Finding& finding) {
    const ThemeStore& theme = context_.theme;
    auto* heading = addBlock();
    heading->addWidget(new SeverityTag(theme, finding.severity, content()), 0, Qt::AlignLeft);
    heading->addWidget(new WrappingText(theme, FontRole::title2, Token::textPrimary, shown(finding.title), content()));
    heading->addWidget(
        new ThemedLabel(theme, FontRole::callout, Token::textSecondary, shown(security::title(finding.area)), content()));

    auto* meaning = addBlock();
    meaning->addWidget(new Eyebrow(theme, shown("What it means"), Token::textTertiary, content()));
    meaning->addWidget(new WrappingText(theme, FontRole::callout, Token::textSecondary, shown(finding.detail), content()));

    if (!finding.facts.empty()) {
        auto* details = addBlock();
        details->addWidget(new Eyebrow(theme, shown("Details"), Token::textTertiary, content()));
        for (const auto& fact : finding.facts) {
            // A leading slash is the whole test for a path. With the home folder "/home/a", the
            // fact "/home/a/x" is set in the mono font as "~/x" and kept verbatim, while a fact
            // with no leading slash goes through shown() like other wording.
            bool path = fact.starts_with("/");
            details->addWidget(new WrappingText(theme, path ? FontRole::mono : FontRole::callout, Token::textSecondary,
                                                path ? verbatim(format::path(fact, context_.model.home())) : shown(fact),
                                                content()));
        }
    }

    // The note depends on the finding offering a trash action, not on the plan, so it stays when
    // the button turns to "In the plan".
    bool offersTrash = std::ranges::any_of(finding.actions, [](const security::FindingAction& action) {
        return action.kind == security::FindingAction::Kind::trash;
    });
    if (offersTrash) {
        auto* note = new ThemedLabel(theme, FontRole::caption, Token::textTertiary,
                                     shown("Moving a login item to the Trash stops it after you log out. It can be put "
                                           "back from History."),
                                     content());
        note->setWordWrap(true);
        blocks()->addWidget(note);
    }

    auto* actions = addBlock();
    for (const auto& action : finding.actions) {
        // Asked here because the button itself doesn't check whether there is anything to open.
        if (!findingActionShown(action, finding)) continue;
        actions->addWidget(new FindingActionButton(context_, action, finding, StyledButton::Style::secondary, content()),
                           0, Qt::AlignLeft);
    }
}

}  // namespace kelvo::app
