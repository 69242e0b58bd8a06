#pragma once
// The Uninstaller page: Apps (every app with its size and last use, in one
// of three orders; a click inspects it, its menu uninstalls or reveals it)
// and Leftovers (files of removed apps, grouped by owner, each ticked into
// the plan by its check box). Loads the list the first time it is shown with
// nothing listed; everything shown comes from the uninstall store.

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/pages/uninstaller/orphan_list.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_texts.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/row_keys.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QModelIndex;

namespace kelvo::app {

class AppRows;
class OrphanRows;
class PageHeader;
class ScanPageFrame;
class StyledButton;

class UninstallerPage : public QWidget {
public:
    UninstallerPage(AppContext& context, QWidget* parent = nullptr);

    int tab() const { return tab_; }
    void setTab(int tab);
    AppSort sort() const { return sort_; }
    void setSort(AppSort sort);
    QListView* appsList() const { return appsList_; }
    QListView* orphansList() const { return orphansList_; }
    const AppRows& appRows() const { return *appRows_; }
    const OrphanRows& orphanRows() const { return *orphanRows_; }
    PageHeader* header() const { return header_; }
    ScanPageFrame* frame() const { return frame_; }
    StyledButton* refreshButton() const { return refresh_; }
    QComboBox* sortPicker() const { return sortPicker_; }
    // Empties the leftover cache, then loads the list again.
    void refreshList();
    // The row menus: "Uninstall <name>…" and "Reveal in Finder" for an app,
    // "Reveal in Finder" for a leftover.
    std::unique_ptr<QMenu> appMenu(const QModelIndex& index);
    std::unique_ptr<QMenu> orphanMenu(const QModelIndex& index);
    void clickApp(const QModelIndex& index);
    void clickOrphan(const QModelIndex& index, QPoint at);
    // A page coming on screen starts listing before it lays itself out and
    // paints, so the listing runs beside that work; the show event covers a
    // page shown with its window.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Lists the apps when there are none and no listing runs.
    void loadIfEmpty();
    void refresh();
    void showApps(const std::vector<AppEntry>& apps, const Sizes& sizes);
    // Positions in `apps` in the chosen order.
    std::vector<std::size_t> appOrder(const std::vector<AppEntry>& apps, const Sizes& sizes);
    // A text through the wording table, a size as shown, an app's detail
    // line: each worked out once and kept, as the rows are made again on
    // every change of the store.
    QString shownOnce(const std::string& text);
    QString sizeText(std::uint64_t bytes);
    QString detailText(const InstalledApp& app);
    void showOrphans(const std::vector<Leftover>& orphans, const Sizes& sizes);
    // Gives `list` the uninstaller's list look, its name and its keys.
    void setUpList(QListView* list, const QString& name, RowKeyActions keys);

    AppContext& context_;
    Observer observer_;
    int tab_ = 0;
    AppSort sort_ = AppSort::size;
    ScanPageFrame* frame_ = nullptr;
    PageHeader* header_ = nullptr;
    QButtonGroup* tabs_ = nullptr;
    QWidget* sortBox_ = nullptr;
    QComboBox* sortPicker_ = nullptr;
    StyledButton* refresh_ = nullptr;
    QListView* appsList_ = nullptr;
    AppRows* appRows_ = nullptr;
    QWidget* orphansForm_ = nullptr;
    OrphanList* orphansList_ = nullptr;
    OrphanRows* orphanRows_ = nullptr;
    QWidget* noOrphans_ = nullptr;
    std::unordered_map<std::string, QString> shownTexts_;
    std::unordered_map<std::uint64_t, QString> sizeTexts_;
    // path -> the version it was made for and the detail line
    std::unordered_map<std::string, std::pair<std::optional<std::string>, QString>> details_;
    // The names the name order was worked out for, and that order.
    std::vector<std::string> orderedNames_;
    std::vector<std::size_t> nameOrder_;
};

}  // namespace kelvo::app
