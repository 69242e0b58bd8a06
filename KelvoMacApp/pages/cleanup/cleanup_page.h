#pragma once
// The System junk and Developer pages, one view for both: the header with
// the found/selected meta, the category list (categories, open ones with
// their items) driven by mouse and keyboard, the progress line while a scan
// runs with nothing listed, and the empty state. Only model operations are
// called; reveal goes through the workspace.

#include <QWidget>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/model/page.h"
#include "KelvoMacApp/shell/app_context.h"

class QListView;
class QMenu;
class QModelIndex;

namespace kelvo::app {

class JunkPageRows;
class JunkRows;
class PageHeader;
class ScanPageFrame;
class StyledButton;

class CleanupPage : public QWidget {
public:
    CleanupPage(AppContext& context, QWidget* parent = nullptr);

    const std::set<std::string>& expanded() const { return expanded_; }
    void toggleExpanded(const std::string& categoryId);
    // The list's key handling: true when the key was consumed.
    bool handle(std::string_view key);
    QListView* list() const { return list_; }
    // The rows of the page shown now.
    JunkPageRows& rows() const { return *shownRows_; }
    // The context menu of an item row (none for other rows): "Reveal in
    // Finder", "Add to plan" or "Remove from plan", "Never show this again".
    std::unique_ptr<QMenu> itemMenu(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void buildHeader(Page page);
    void clicked(const QModelIndex& index, QPoint at);
    void showItemMenu(const QPoint& at);
    void scrollTo(const std::string& identity);

    AppContext& context_;
    Observer observer_;
    std::set<std::string> expanded_;
    std::optional<Page> builtFor_;
    ScanPageFrame* frame_ = nullptr;
    PageHeader* header_ = nullptr;
    StyledButton* scanAgain_ = nullptr;
    QListView* list_ = nullptr;
    // One model of both pages' rows, and each page's rows over it.
    JunkRows* rows_ = nullptr;
    JunkPageRows* systemRows_ = nullptr;
    JunkPageRows* developerRows_ = nullptr;
    JunkPageRows* shownRows_ = nullptr;
    QWidget* empty_ = nullptr;
};

}  // namespace kelvo::app
