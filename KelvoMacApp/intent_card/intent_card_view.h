#pragma once
// One understood request as a card: what Kelvo understood, what it proposes,
// asks or refuses, and how the request ended. The card holds no logic beyond
// its acknowledgement tick: every control calls back to the owner, which
// changes the request's status and hands the card the request again. Used by
// the command palette and the assistant's chat alike.

#include <QWidget>

#include <functional>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/model/intent/intent_request.h"
#include "KelvoMacApp/theme/theme_store.h"

class QVBoxLayout;

namespace kelvo::app {

class AcknowledgementRow;
class StyledButton;

// What the card's controls run, on the main thread, at most once per click.
struct IntentCardActions {
    std::function<void()> confirm = [] {};
    std::function<void()> change = [] {};
    std::function<void()> cancel = [] {};
    std::function<void(const intent::IntentChoice&)> choose = [](const intent::IntentChoice&) {};
};

// Narrow hosts set `compact`: it changes only the font of a proposal's summary.
enum class CardWidth { regular, compact };

class IntentCardView : public QWidget {
public:
    IntentCardView(const ThemeStore& theme, IntentRequest request, CardWidth width, IntentCardActions actions,
                   QWidget* parent = nullptr);

    // Shows `request`. A request of another id is another card and starts
    // unticked; the same request in a new status keeps the tick.
    void setRequest(IntentRequest request);
    const IntentRequest& request() const { return request_; }
    bool acknowledged() const { return acknowledged_; }
    // 1 while pending or working, 0.75 once ended.
    double opacity() const;
    // The primary button of a pending proposal, else null.
    StyledButton* confirmButton() const { return confirm_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void rebuild();
    QWidget* header();
    void addProposal(QVBoxLayout& column, const intent::IntentProposal& proposal);
    void addQuestion(QVBoxLayout& column, const intent::IntentClarification& question);
    void addRefusal(QVBoxLayout& column, const intent::IntentRefusal& refusal);
    void addChoices(QVBoxLayout& column, const std::vector<intent::IntentChoice>& choices);
    void addStatusLine(QVBoxLayout& column);
    void flipAcknowledgement();

    const ThemeStore& theme_;
    IntentRequest request_;
    CardWidth width_;
    IntentCardActions actions_;
    bool acknowledged_ = false;
    QWidget* body_ = nullptr;
    StyledButton* confirm_ = nullptr;
    Observer paintObserver_;
};

}  // namespace kelvo::app
