#pragma once
// The main window: sidebar, the current page (or the engine-failure screen),
// the plan bar under it, the assistant's corner or docked panel, the
// inspector column, the toolbar button of the command palette, the palette
// overlay, the review sheet and the "Something went wrong" alert. Keeps no
// state: everything follows the model.

#include <QMainWindow>
#include <QPointer>

#include <optional>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

class QHBoxLayout;
class QVBoxLayout;
class QDialog;

namespace kelvo::app {

class MenuBarBuilder;

class RootWindow : public QMainWindow {
public:
    RootWindow(AppContext& context, QWidget* parent = nullptr);
    ~RootWindow() override;

    // The page view on show (the engine-failure screen included).
    QWidget* pageView() const { return pageView_; }
    QWidget* inspectorColumn() const { return inspector_; }
    // The assistant's corner (pill or card) while it shows; none otherwise.
    QWidget* corner() const { return corner_; }
    QWidget* dockedPanel() const { return dockedPanel_; }
    MenuBarBuilder* menus() const { return menus_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab goes sidebar, page (with its plan bar), the assistant's corner,
    // the docked assistant, the inspector, the toolbar.
    bool focusNextPrevChild(bool next) override;

private:
    void refresh();
    void placeCorner();
    void showPage(Page page);
    void showAlert(const std::string& message);
    void showReviewSheet();

    AppContext& context_;
    Observer observer_;
    Observer paintObserver_;
    QVBoxLayout* pageArea_ = nullptr;
    QWidget* pageView_ = nullptr;
    std::optional<int> pageRegistration_;
    bool showingEngineFailure_ = false;
    QWidget* planBarSlot_ = nullptr;
    QWidget* planBar_ = nullptr;
    QWidget* corner_ = nullptr;
    // Pages' bottom bars the corner keeps clear of while they show (an
    // overlay over the whole page hides it).
    std::vector<QPointer<QWidget>> cornerClearBars_;
    bool cornerStrip_ = false;
    QWidget* sidebar_ = nullptr;
    QWidget* dockedPanel_ = nullptr;
    QWidget* inspector_ = nullptr;
    QWidget* palette_ = nullptr;
    QWidget* toolbar_ = nullptr;
    QDialog* sheet_ = nullptr;
    std::string sheetPlanId_;  // the plan the open sheet shows
    bool alertOpen_ = false;
    MenuBarBuilder* menus_ = nullptr;
    QWidget* settings_ = nullptr;
};

}  // namespace kelvo::app
