#pragma once
// The scrolling middle of the chat view: a notice while the provider in use
// is not ready, the introduction with suggested questions while the chat is
// empty, one row per message of the current chat drawn by its role, and
// "Thinking…" while a run goes in this chat. One row per message id,
// changed in place when its text changes; it scrolls to the newest message
// only when the number of messages changes. A row's widgets exist only while
// it is within a screen or so of the view (see LazyColumn), so a long chat
// opens and scrolls at the cost of what is on screen.

#include <QScrollArea>

#include <map>
#include <optional>

#include "KelvoKit/KelvoCore/uuid.h"
#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/model/intent/intent_request.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/sidekick/chat_view_style.h"
#include "KelvoMacApp/sidekick/lazy_column.h"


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
    // The row of message `id`; null when it has none or when it is out of
    // the view's reach (its widgets are made when it comes near).
    QWidget* row(const kit::UUID& id) const;
    // How many times the transcript scrolled to its newest row.
    int scrolls() const { return scrolls_; }

private:
    struct Row {
        kit::UUID id;
        SidekickMessage::Role role;
        std::string text;
        bool card = false;  // an intent line drawn as its live card
    };

    void refresh();
    QWidget* makeIntro();
    QWidget* makeNotice(SidekickProvider inUse, const std::string& problem);
    QWidget* makeRow(const Row& row, QWidget* parent);
    // Brings row `index` to `message`; false when its widget must be made anew.
    bool updateRow(std::size_t index, const SidekickMessage& message, bool card);
    int estimate(std::size_t index, int width) const;
    void scrollToNewest(bool animated);

    AppContext& context_;
    ChatStyle style_;
    ChatStyleLook look_;
    Observer observer_;
    LazyColumn* column_ = nullptr;
    QWidget* notice_ = nullptr;
    std::optional<std::pair<SidekickProvider, std::string>> noticeFor_;
    QWidget* intro_ = nullptr;
    QWidget* working_ = nullptr;
    std::vector<Row> rows_;  // in the chat's order
    std::map<kit::UUID, std::size_t> index_;
    std::optional<std::size_t> count_;
    int scrolls_ = 0;
};

}  // namespace kelvo::app
