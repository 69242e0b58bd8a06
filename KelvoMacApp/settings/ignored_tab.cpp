/*
 * Lists the ignored paths, each with a button that brings it back. Showing the tab calls reload(),
 * which asks the model to load; when the model's list changes, the observer runs refresh(), which
 * calls rebuild() if the rows are out of date. The home folder serves to shorten the paths on
 * screen, while the model is given the full path.
 */
#include "KelvoMacApp/settings/ignored_tab.h"

#include <QHBoxLayout>

#include "KelvoMacCore/format.h"
#include "KelvoMacApp/settings/setting_rows.h"
#include "KelvoMacApp/shell/components/elided_label.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

IgnoredTab::IgnoredTab(AppContext& context, std::string home, QWidget* parent)
    : SettingsForm(context.theme, parent),
      context_(context),
      home_(std::move(home)),
      observer_([this] { refresh(); }, this) {
    section_ = new GroupSection(context.theme, shown("Never shown in scans"), std::nullopt, widget());
    column()->addWidget(section_);
    column()->addStretch(1);
    refresh();
}

void IgnoredTab::refresh() {
    std::vector<std::string> paths;
    // Just the list is read under tracking; rebuild() stays outside, so nothing it reads can
    // trigger another refresh.
    observer_.track([&] { paths = context_.model.cleanup().ignored(); });
    // An unchanged list keeps its rows. The second test matters on the first run: ignored_ and the
    // new list may both be empty, and without it the "Nothing ignored" text would not be built.
    if (paths == ignored_ && !section_->content()->isEmpty()) return;
    ignored_ = std::move(paths);
    rebuild();
}

void IgnoredTab::showEvent(QShowEvent* event) {
    reload();
    SettingsForm::showEvent(event);
}

void IgnoredTab::reload() {
    context_.model.cleanup().loadIgnored();
}

void IgnoredTab::showAgain(const std::string& path) {
    context_.model.cleanup().showAgain(path);
}

void IgnoredTab::rebuild() {
    QLayout* rows = section_->content();
    // takeAt() hands over the layout item, so it is deleted here, apart from its widget. The
    // widget goes through deleteLater() because a rebuild may be set off by the click of a button
    // in that very row, which must outlive its own signal.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    if (ignored_.empty()) {
        auto* empty = new ThemedLabel(context_.theme, FontRole::callout, Token::textSecondary,
                                      shown("Nothing ignored. Use “Never show again” on any item to hide it from "
                                            "future scans."),
                                      section_);
        empty->setWordWrap(true);
        empty->setContentsMargins(12, 10, 12, 10);
        rows->addWidget(empty);
        return;
    }
    for (const std::string& path : ignored_) {
        auto* row = new QWidget(section_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 6, 12, 6);
        const QString shownPath = verbatim(format::path(path, home_));
        line->addWidget(new ElidedLabel(context_.theme, FontRole::callout, Token::textPrimary, shownPath, row), 1);
        auto* again = new StyledButton(context_.theme, StyledButton::Style::quiet, shown("Show again"), row);
        // The path is captured by value: the loop variable refers into ignored_, which refresh()
        // replaces while the button may still exist.
        connect(again, &QAbstractButton::clicked, this, [this, path] { showAgain(path); });
        line->addWidget(again);
        rows->addWidget(row);
    }
}

}  // namespace kelvo::app
