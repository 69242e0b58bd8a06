#pragma once
// The sheet in which a plan is confirmed or turned down, for one plan id for
// its whole life. Return confirms (when the plan has items and nothing runs)
// only when no button has focus: a focused button takes Return itself;
// Escape and Cancel/Decline dismiss it, except while a plan runs: an agent's
// plan must not be marked declined while its files move. The sheet never
// closes itself after confirming: the model clears the review when the run
// ends. An agent's plan takes no confirmation from the keyboard for its
// first second (clicks count at once).

#include <QElapsedTimer>
#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/plan/plan_groups.h"
#include "KelvoMacApp/shell/app_context.h"

class QListView;

namespace kelvo::app {

class StyledButton;
class ThemedLabel;
class PlanReviewRows;

class PlanReviewSheet : public QWidget {
public:
    // Shows `plan`; the model's reviewing plan when made by the registry.
    PlanReviewSheet(AppContext& context, client::CleanupPlan plan, QWidget* parent = nullptr);

    const client::CleanupPlan& plan() const { return plan_; }
    const std::vector<PlanGroup>& groups() const { return groups_; }
    // The agent's proposal is shown only for the proposal of this very plan.
    bool showsProposal() const;

    static constexpr qint64 kKeyboardQuietMs = 1000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    // An agent's plan opened less than a second ago: keys don't confirm.
    bool keyboardQuiet() const;
    void confirm();
    void turnDown();
    QWidget* buildHeader();
    QWidget* buildFooter();

    AppContext& context_;
    client::CleanupPlan plan_;
    std::vector<PlanGroup> groups_;
    Observer observer_;
    Observer paintObserver_;
    QWidget* badge_ = nullptr;
    ThemedLabel* badgeText_ = nullptr;
    ThemedLabel* reason_ = nullptr;
    StyledButton* turnDown_ = nullptr;
    StyledButton* confirm_ = nullptr;
    PlanReviewRows* rows_ = nullptr;
    QListView* list_ = nullptr;
    QElapsedTimer opened_;
};

}  // namespace kelvo::app
