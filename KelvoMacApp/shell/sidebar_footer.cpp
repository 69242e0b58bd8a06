/*
 * Shows one line of status and swaps its widgets when that line changes. A change in the model
 * runs rebuild(), which has footerContent() ask footerStrip() for the kind and then word the text
 * for it. The result is a plain value, so comparing it with the last one shown decides whether the
 * layout is emptied and filled again. The time is passed in as an argument rather than read inside
 * these functions.
 */
#include "KelvoMacApp/shell/sidebar_footer.h"

#include <QHBoxLayout>
#include <QPainter>

#include "KelvoMacApp/model/agents/agent_text.h"
#include "KelvoMacApp/shell/components/painted_widget.h"
#include "KelvoMacApp/shell/components/elided_label.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"

namespace kelvo::app {

namespace {
class Mark : public PaintedWidget {
public:
    // A sparkles symbol in `ai`, or a 7 pt dot in a token colour.
    Mark(const ThemeStore& theme, std::optional<Token> dot, QWidget* parent) : PaintedWidget(theme, parent), dot_(dot) {
        setFixedSize(dot ? 7 : 14, dot ? 7 : 14);
    }
    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }

protected:
    void paint(QPainter& painter) override {
        if (!dot_) {
            paintSymbol(painter, QRectF(rect()), "sparkles", 11, theme().color(Token::ai), QFont::DemiBold);
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme().color(*dot_));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    std::optional<Token> dot_;
};

// The proposal under review comes before the front of the queue; null when there is neither. The
// pointer is only borrowed, so use it at once rather than keep it.
const AgentProposal* proposalToName(const AppModel& model) {
    if (const auto& reviewing = model.runner().reviewingProposal()) return &*reviewing;
    const auto& queue = model.runner().agentQueue();
    return queue.empty() ? nullptr : &queue.front();
}

FooterContent footerContent(const AppModel& model, std::chrono::system_clock::time_point now) {
    FooterContent content;
    content.strip = footerStrip(model, now);
    // The first two branches lean on what footerStrip() checked: review means proposalToName() is
    // not null, activity means the list has a front.
    if (content.strip == FooterStrip::review) {
        content.text = verbatim(shownAgentLine(proposalToName(model)->client)) + shown(" is waiting for your review");
    } else if (content.strip == FooterStrip::activity) {
        const AgentEvent& event = model.runner().agentActivity().front();
        content.text = verbatim(shownAgentLine(event.client)) + ": " + verbatim(event.action);
    } else {
        // Set for this strip alone. Elsewhere it stays false, so a change of disk access doesn't
        // rebuild a strip that doesn't show it.
        content.granted = model.fullDiskAccess() == FullDiskAccessStatus::granted;
        content.text = shown(content.granted ? "Full Disk Access on" : "Full Disk Access off");
    }
    return content;
}
}  // namespace

FooterStrip footerStrip(const AppModel& model, std::chrono::system_clock::time_point now) {
    if (model.runner().waitingProposals() > 0 && proposalToName(model)) return FooterStrip::review;
    const auto& activity = model.runner().agentActivity();
    // Activity counts only while the agent server has a port and the front entry is younger than
    // 60 seconds: at 59 it still shows, at exactly 60 it does not.
    if (model.runner().agentServerPort() && !activity.empty() && now - activity.front().at < std::chrono::seconds(60))
        return FooterStrip::activity;
    return FooterStrip::access;
}

SidebarFooter::SidebarFooter(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), observer_([this] { rebuild(); }, this) {
    setFixedHeight(36);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    // shown_ is still empty, so this first call finds a difference and builds the strip. The
    // layout must exist by now, as rebuild() fills it.
    rebuild();
}

void SidebarFooter::rebuild() {
    std::optional<FooterContent> content;
    // Only the reading of the model is tracked, not the building of widgets below. The lambda has
    // to have run when track() returns, since content is used next.
    observer_.track([&] { content = footerContent(context_.model, context_.clock.now()); });
    // An agent's calls log a line each; the strip only changes when its text does.
    if (content == shown_) return;
    shown_ = content;
    strip_ = content->strip;
    QLayout* row = layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        // Deleting a layout item leaves its widget alive, so both have to go. The widget goes
        // later because the Review button's own click may be what led here, with its signal still
        // running.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    auto* box = static_cast<QHBoxLayout*>(row);
    ThemeStore& theme = context_.theme;
    // The sidebar's width is fixed: a long agent name ends in "…", and a
    // screen reader still reads the whole line.
    auto line = [&] {
        return new ElidedLabel(theme, FontRole::callout, Token::textSecondary, content->text, this, Qt::ElideRight);
    };
    if (strip_ == FooterStrip::review) {
        box->addWidget(new Mark(theme, std::nullopt, this));
        box->addWidget(line(), 1);
        auto* review = new StyledButton(theme, StyledButton::Style::quiet, shown("Review"), this, Token::ai);
        connect(review, &QAbstractButton::clicked, this, [this] { context_.model.runner().showNextProposal(); });
        box->addWidget(review);
    } else if (strip_ == FooterStrip::activity) {
        box->addWidget(new Mark(theme, std::nullopt, this));
        box->addWidget(line(), 1);
    } else {
        box->addWidget(new Mark(theme, content->granted ? Token::success : Token::warning, this));
        // No "Turn on": this system has no setting that grants file access.
        box->addWidget(line(), 1);
    }
}

}  // namespace kelvo::app
