#include "KelvoMacApp/pages/security/finding_inspector.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/finding_action_button.h"
#include "KelvoMacApp/shell/components/severity_tag.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/components/wrapping_text.h"
#include "KelvoMacApp/shell/inspector_host.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

std::optional<security::Finding> findingWithId(const std::optional<security::SecurityReport>& report,
                                               const std::string& id) {
    if (!report) return std::nullopt;
    auto found = std::ranges::find(report->findings, id, &security::Finding::id);
    if (found == report->findings.end()) return std::nullopt;
    return *found;
}

FindingInspector::FindingInspector(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), observer_([this] { refresh(); }, this) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    content_ = new QWidget(scroll);
    content_->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(24);
    scroll->setWidget(content_);
    refresh();
}

void FindingInspector::refresh() {
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        if (item->layout()) {
            while (QLayoutItem* inner = item->layout()->takeAt(0)) {
                if (inner->widget()) inner->widget()->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    observer_.track([&] {
        const auto& subject = context_.model.inspected();
        const auto* chosen = subject ? std::get_if<Inspected::Finding>(&subject->value) : nullptr;
        if (!chosen) return showMissing();
        auto finding = findingWithId(context_.model.security().securityReport(), chosen->id);
        finding ? showFinding(*finding) : showMissing();
    });
    column_->addStretch(1);
}

QVBoxLayout* FindingInspector::block() {
    auto* group = new QVBoxLayout;
    group->setSpacing(6);
    column_->addLayout(group);
    return group;
}

void FindingInspector::showMissing() {
    QWidget* placeholder = makeInspectorPlaceholder(context_.theme, content_);
    placeholder->layout()->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(placeholder);
}

void FindingInspector::showFinding(const security::Finding& finding) {
    const ThemeStore& theme = context_.theme;
    auto* heading = block();
    heading->addWidget(new SeverityTag(theme, finding.severity, content_), 0, Qt::AlignLeft);
    heading->addWidget(new WrappingText(theme, FontRole::title2, Token::textPrimary, shown(finding.title), content_));
    heading->addWidget(
        new ThemedLabel(theme, FontRole::callout, Token::textSecondary, shown(security::title(finding.area)), content_));

    auto* meaning = block();
    meaning->addWidget(new Eyebrow(theme, shown("What it means"), Token::textTertiary, content_));
    meaning->addWidget(new WrappingText(theme, FontRole::callout, Token::textSecondary, shown(finding.detail), content_));

    if (!finding.facts.empty()) {
        auto* details = block();
        details->addWidget(new Eyebrow(theme, shown("Details"), Token::textTertiary, content_));
        for (const auto& fact : finding.facts) {
            bool path = fact.starts_with("/");
            details->addWidget(new WrappingText(theme, path ? FontRole::mono : FontRole::callout, Token::textSecondary,
                                                path ? verbatim(format::path(fact, context_.model.home())) : shown(fact),
                                                content_));
        }
    }

    bool offersTrash = std::ranges::any_of(finding.actions, [](const security::FindingAction& action) {
        return action.kind == security::FindingAction::Kind::trash;
    });
    if (offersTrash) {
        auto* note = new ThemedLabel(theme, FontRole::caption, Token::textTertiary,
                                     shown("Moving a login item to the Trash stops it after you log out. It can be put "
                                           "back from History."),
                                     content_);
        note->setWordWrap(true);
        column_->addWidget(note);
    }

    auto* actions = block();
    for (const auto& action : finding.actions)
        actions->addWidget(new FindingActionButton(context_, action, finding, StyledButton::Style::secondary, content_),
                           0, Qt::AlignLeft);
}

}  // namespace kelvo::app
