/*
 * Builds the settings page for AI agents: a switch with the server's status, two rows that copy
 * connection settings, and a list of recent agent activity. The constructor creates the widgets
 * once, including a fixed number of hidden activity rows, and `refresh` then fills them from the
 * model. Reads made inside `observer_.track` tie the page to the model, and the observer's
 * callback runs `refresh` again. Input goes the other way: the switch writes to the model, and the
 * copy buttons write to the clipboard.
 */
#include "KelvoMacApp/pages/agents/agents_settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "KelvoMacApp/model/agents/agent_text.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/settings/setting_rows.h"
#include "KelvoMacApp/shell/components/group_section.h"
#include "KelvoMacApp/shell/components/elided_label.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/locale_date.h"

namespace kelvo::app {

AgentsSettings::AgentsSettings(AppContext& context, std::string appFolder, QWidget* parent)
    : SettingsForm(context.theme, parent), context_(context), observer_([this] { refresh(); }, this) {
    const ThemeStore& theme = context.theme;
    const std::string bridge = bridgePath(appFolder);
    // The buttons start out null and are set by `copyRow`, so both rows have to be built before
    // `copy` can run, as it relabels both.
    copyRows_[0] = CopyRow{.title = "Claude Code", .value = claudeCodeCommand(bridge), .button = nullptr};
    copyRows_[1] = CopyRow{.title = "Claude Desktop, Cursor and others", .value = mcpServerJSON(bridge), .button = nullptr};

    auto* allow = new GroupSection(theme, std::nullopt, std::nullopt, widget());
    allow_ = settingsToggle(shown("Allow AI agents to use Kelvo"), allow);
    allow->content()->addWidget(allow_);
    allow->content()->addWidget(settingsCaption(
        theme,
        shown("Agents such as Claude Code, Claude Desktop and Cursor can scan, map and propose cleanups over MCP. "
              "Only you can move anything to the Trash, here in Kelvo. The connection never leaves this Mac."),
        allow));
    status_ = addValueRow(theme, allow->content(), shown("Status"), {});
    // The switch shows the stored setting; a failed start shows in the status row.
    connect(allow_, &QCheckBox::toggled, this, [this](bool on) { context_.model.agents().setAgentsEnabled(on); });
    column()->addWidget(allow);

    auto* connectSection = new GroupSection(theme, shown("Connect an agent"), std::nullopt, widget());
    connectSection->content()->addWidget(copyRow(copyRows_[0], copyRows_[0].value, connectSection));
    // This row shows a description in place of its value; the button still copies the full JSON.
    connectSection->content()->addWidget(copyRow(copyRows_[1], "MCP server JSON with the kelvo-mcp path", connectSection));
    connectSection->content()->addWidget(settingsCaption(
        theme,
        shown("Kelvo doesn't change any agent's settings itself. Paste one of these where your agent asks for MCP servers."),
        connectSection));
    column()->addWidget(connectSection);

    auto* recent = new GroupSection(theme, shown("Recent agent activity"), std::nullopt, widget());
    nothingYet_ = new ThemedLabel(theme, FontRole::callout, Token::textSecondary, shown("Nothing yet."), recent);
    nothingYet_->setContentsMargins(12, 8, 12, 8);
    recent->content()->addWidget(nothingYet_);
    // The rows are made up front and hidden; `refresh` shows as many as there are events and
    // reuses them, so no widgets are created later.
    for (ActivityRow& row : activity_) {
        row.row = new QWidget(recent);
        auto* line = new QHBoxLayout(row.row);
        line->setContentsMargins(12, 4, 12, 4);
        row.time = new ThemedLabel(theme, FontRole::numberSmall, Token::textTertiary, {}, row.row);
        row.client = new ThemedLabel(theme, FontRole::captionEmphasis, Token::ai, {}, row.row);
        row.text = new ThemedLabel(theme, FontRole::caption, Token::textPrimary, {}, row.row);
        line->addWidget(row.time, 0, Qt::AlignBaseline);
        line->addWidget(row.client, 0, Qt::AlignBaseline);
        line->addWidget(row.text, 1, Qt::AlignBaseline);
        row.row->hide();
        recent->content()->addWidget(row.row);
    }
    column()->addWidget(recent);
    column()->addStretch(1);
    // Comes last because it writes to the widgets created above. It also makes the first tracked
    // read, which later updates depend on.
    refresh();
}

// `row` must be an element of `copyRows_`, not a copy: its address tells whether the detail is a
// command to show verbatim, and gives the index for the button.
QWidget* AgentsSettings::copyRow(CopyRow& row, const std::string& detail, QWidget* parent) {
    const ThemeStore& theme = context_.theme;
    auto* widget = new QWidget(parent);
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(12, 8, 12, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ThemedLabel(theme, FontRole::body, Token::textPrimary, shown(row.title), widget));
    // The command names a path: outside text, shown as it is.
    texts->addWidget(new ElidedLabel(theme, FontRole::caption, Token::textSecondary,
                                           &row == &copyRows_[0] ? verbatim(detail) : shown(detail), widget));
    line->addLayout(texts, 1);
    row.button = new StyledButton(theme, StyledButton::Style::secondary, shown("Copy"), widget);
    row.button->setAccessibleName(shown("Copy") + " " + shown(row.title));
    // The distance from the start of the array: 0 for the first row, 1 for the second. The click
    // handler keeps this number instead of a reference to the row.
    const std::size_t index = std::size_t(&row - copyRows_.data());
    connect(row.button, &QAbstractButton::clicked, this, [this, index] { copy(index); });
    line->addWidget(row.button, 0, Qt::AlignVCenter);
    return widget;
}

// Puts the row's value on the clipboard and relabels both buttons, so at most one says it was
// copied. Copying the first row and then the second turns the first button back to its plain
// label.
void AgentsSettings::copy(std::size_t row) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(verbatim(copyRows_[row].value));
    copied_ = copyRows_[row].title;
    for (const CopyRow& each : copyRows_) {
        const QString said = shown(copied_ == each.title ? "Copied" : "Copy");
        each.button->setText(said);
        each.button->setAccessibleName(said + " " + shown(each.title));  // a screen reader hears it too
        // The two labels differ in width, so the layout is told to ask for the button's size
        // again.
        each.button->updateGeometry();
    }
}

// Runs at the end of the constructor and whenever the observer calls. The model is read inside the
// tracked function, so that those reads are the ones observed.
void AgentsSettings::refresh() {
    observer_.track([&] {
        AppModel& model = context_.model;
        {
            // `setChecked` emits `toggled` when the state changes, and the handler would write the
            // setting straight back to the model. The blocker stops that for the length of this
            // block.
            QSignalBlocker quiet(allow_);
            allow_->setChecked(model.agents().agentsEnabled());
        }
        const auto& port = model.runner().agentServerPort();
        const auto& error = model.agents().agentServerError();
        if (port)
            status_->setText(shown("On · 127.0.0.1:") + QString::number(*port));
        else if (error)
            status_->setText(verbatim(*error));
        // Hides the whole row, title included, when there is neither a port nor an error; the old
        // text stays in the label unseen.
        status_->parentWidget()->setVisible(port || error);

        const auto& events = model.runner().agentActivity();
        nothingYet_->setVisible(events.empty());
        // Events are shown from the front of the list, and those beyond the number of rows are
        // left out. With two events the first two rows are filled and the rest hidden.
        for (std::size_t i = 0; i < activity_.size(); ++i) {
            ActivityRow& row = activity_[i];
            row.row->setVisible(i < events.size());
            if (i >= events.size()) continue;
            const AgentEvent& event = events[i];
            auto seconds = std::chrono::duration_cast<std::chrono::seconds>(event.at.time_since_epoch()).count();
            row.time->setText(verbatim(maccore::localeTimeOfDay(seconds, maccore::TimeStyle::shortTime)));
            row.client->setText(verbatim(shownAgentLine(event.client)));
            // The action goes through `shown` like the page's own texts; the client's name and the
            // detail come from the agent and are shown verbatim. The separator appears only when
            // there is a detail.
            QString text = shown(event.action);
            if (!event.detail.empty()) text += " · " + verbatim(shownAgentLine(event.detail));
            row.text->setText(text);
        }
    });
}

// Reads the rows back as "time|client|text". It tests `isHidden`, not `isVisible`, since Qt
// reports a widget as not visible while its window isn't shown, even if nobody hid it.
std::vector<QString> AgentsSettings::activityRows() const {
    std::vector<QString> rows;
    for (const ActivityRow& row : activity_)
        if (!row.row->isHidden()) rows.push_back(row.time->text() + "|" + row.client->text() + "|" + row.text->text());
    return rows;
}

// Uses `isHidden` for the same reason, so the answer holds before the page is on screen.
bool AgentsSettings::showsNothingYet() const { return !nothingYet_->isHidden(); }

}  // namespace kelvo::app
