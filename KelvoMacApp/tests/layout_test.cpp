// Rows as they are drawn: every text on one line, none over another, at the
// widths a person gives the window.
#include <gtest/gtest.h>

#include <QPainter>
#include <QStyleOptionViewItem>

#include "KelvoMacApp/pages/cleanup/junk_row_delegate.h"
#include "KelvoMacApp/pages/cleanup/junk_rows.h"
#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/plan/plan_groups.h"
#include "KelvoMacApp/plan/plan_review_rows.h"
#include "KelvoMacApp/tests/text_recorder.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using client::CategoryGroup;
using testing::DrawnText;
using testing::TextRecorder;

std::vector<DrawnText> paintRow(const QStyledItemDelegate& delegate, const QModelIndex& index, int width, int height) {
    TextRecorder device(QSize(width, height));
    QPainter painter(&device);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, width, height);
    delegate.paint(&painter, option, index);
    painter.end();
    return device.texts();
}

QStringList textsOf(const std::vector<DrawnText>& drawn) {
    QStringList texts;
    for (const auto& text : drawn) texts << text.text;
    return texts;
}

// A file name may hold a newline or a tab; drawn raw it splits into two
// overprinted lines.
TEST(OneLineNames, ShowTheToolsEscapeInRowsAndTheReviewSheet) {
    testing::WidgetFixture f;
    registerCleanupViews(f.registry);
    f.build();
    auto item = testing::junkItem("/h/c/odd", 1'000, false);
    item.name = "two\nlines\tand a tab";
    f.scanJunk({testing::junkCategory("caches", CategoryGroup::system, {item})});
    JunkRows rows;
    rows.rebuild(*f.model, {"caches"});
    ASSERT_EQ(rows.rowCount(), 2);
    JunkRowDelegate delegate(*f.theme, f.clock, rows, nullptr);
    auto drawn = paintRow(delegate, rows.index(1), 900, 28);
    EXPECT_TRUE(textsOf(drawn).contains("two\\nlines\\tand a tab")) << textsOf(drawn).join(" | ").toStdString();
    for (const auto& text : drawn) EXPECT_FALSE(text.text.contains('\n') || text.text.contains('\t'));
    EXPECT_TRUE(rows.index(1).data(Qt::AccessibleTextRole).toString().startsWith("two\\nlines\\tand a tab, "));

    std::string home = f.model->home();
    client::CleanupPlan plan{"p", 1, 1, "app", {{home + "/odd\nname", 1, std::nullopt}}, {{home + "/a\tb", "it is protected"}}};
    auto groups = planGroups(plan.items, [](const std::optional<std::string>&) { return std::string("Other items"); });
    PlanReviewRows review(plan, groups, home, nullptr);
    QStringList texts;
    for (int row = 0; row < review.rowCount(); ++row) texts << review.index(row, 0).data().toString();
    EXPECT_TRUE(texts.contains("~/odd\\nname, 1 byte")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("~/a\\tb, It is protected")) << texts.join(" | ").toStdString();
}

}  // namespace
}  // namespace kelvo::app
