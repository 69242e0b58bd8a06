#pragma once
// The scrolling middle of the chat view: a notice while the provider in use
// is not ready, the introduction with suggested questions while the chat is
// empty, one row per message of the current chat drawn by its role, and
// "Thinking…" while a run goes in this chat. One row per message id,
// changed in place when its text changes; it scrolls to the newest message
// only when the number of messages changes.

#include <QScrollArea>

#include <map>
#include <optional>

#include "KelvoKit/KelvoCore/uuid.h"
#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/model/intent/intent_request.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/sidekick/chat_view_style.h"

class QVBoxLayout;

namespace kelvo::app {

class SidekickTranscript : public QScrollArea {
public:
    // The five suggested questions, in order.
    static const std::array<const char*, 5>& suggestions();

    SidekickTranscript(AppContext& context, ChatStyle style, QWidget* parent = nullptr);

    // What is shown, for tests and screen readers.
    QWidget* notice() const { return notice_; }
    QWidget* intro() const { return intro_; }
    QWidget* workingRow() const { return working_; }
    // The row of message `id`; null when it has none.
    QWidget* row(const kit::UUID& id) const;
    // How many times the transcript scrolled to its newest row.
    int scrolls() const { return scrolls_; }

private:
    struct Row {
        SidekickMessage::Role role;
        std::string text;
        bool card = false;  // an intent line drawn as its live card
        QWidget* widget = nullptr;
    };

    void refresh();
    QWidget* makeIntro();
    QWidget* makeNotice(SidekickProvider inUse, const std::string& problem);
    QWidget* makeRow(const SidekickMessage& message, const IntentRequest* card);
    void updateRow(Row& row, const SidekickMessage& message, const IntentRequest* card);
    void scrollToNewest();

    AppContext& context_;
    ChatStyle style_;
    ChatStyleLook look_;
    Observer observer_;
    QVBoxLayout* column_ = nullptr;
    QWidget* notice_ = nullptr;
    std::optional<std::pair<SidekickProvider, std::string>> noticeFor_;
    QWidget* intro_ = nullptr;
    QWidget* working_ = nullptr;
    std::map<kit::UUID, Row> rows_;
    std::vector<kit::UUID> order_;
    std::optional<std::size_t> count_;
    int scrolls_ = 0;
};

}  // namespace kelvo::app
