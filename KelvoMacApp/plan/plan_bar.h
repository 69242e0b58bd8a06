#pragma once
// The strip along the bottom of the page area: the pending plan (count,
// size, Clear, Review) or, once a run has ended and nothing is selected, the
// result banner (what moved, Undo, dismiss). Keeps no state: everything is
// read from the model in each refresh.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

class QStackedLayout;

namespace kelvo::app {

class StyledButton;
class ElidedLabel;
class ThemedLabel;

class PlanBar : public QWidget {
public:
    PlanBar(AppContext& context, QWidget* parent = nullptr);

    // The result banner's texts: what moved, and what the plan refused.
    ThemedLabel* resultLine() const { return resultText_; }
    ThemedLabel* refusedLine() const { return refused_; }
    ElidedLabel* sizeLine() const { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QWidget* buildPending();
    QWidget* buildResult();

    AppContext& context_;
    Observer observer_;
    Observer paintObserver_;
    QStackedLayout* modes_ = nullptr;
    QWidget* pending_ = nullptr;
    QWidget* result_ = nullptr;
    ThemedLabel* count_ = nullptr;
    ElidedLabel* size_ = nullptr;
    StyledButton* review_ = nullptr;
    ThemedLabel* resultText_ = nullptr;
    ThemedLabel* refused_ = nullptr;
};

}  // namespace kelvo::app
