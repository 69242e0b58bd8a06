#pragma once
// The one view through which the person talks to the assistant, in the
// floating card, the docked panel or the full page: a header with the chat's
// controls, the transcript of the current chat and the composer. It keeps no
// assistant state: only the text being typed lives here, so a new view
// starts with an empty composer.

#include <QWidget>

#include <optional>
#include <string>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/sidekick/chat_view_style.h"

namespace kelvo::app {

class ComposerField;
class ElidedLabel;
class IconButton;
class StyledButton;
class SidekickTranscript;
class ThreadList;

class SidekickChatView : public QWidget {
public:
    SidekickChatView(AppContext& context, ChatStyle style, QWidget* parent = nullptr);

    ChatStyle style() const { return style_; }
    // Sends the composer's text as typed (the assistant trims and checks it)
    // and empties the composer.
    void submit();

    ComposerField* composer() const { return field_; }
    StyledButton* sendButton() const { return send_; }
    StyledButton* stopButton() const { return stop_; }
    SidekickTranscript* transcript() const { return transcript_; }
    // The page's header lines, each cut with "…" when short of room; null in the other styles.
    ElidedLabel* title() const { return title_; }
    ElidedLabel* privacy() const { return privacy_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeComposer();
    void addButton(QLayout* row, const char* symbol, std::string_view tip, std::function<void()> action);
    void step(std::optional<Sidekick::Mode> mode);
    void escape();
    void refresh();
    void updateSend();

    AppContext& context_;
    ChatStyle style_;
    ChatStyleLook look_;
    Observer observer_;
    Observer paintObserver_;
    ComposerField* field_ = nullptr;
    StyledButton* send_ = nullptr;
    StyledButton* stop_ = nullptr;
    SidekickTranscript* transcript_ = nullptr;
    ElidedLabel* title_ = nullptr;    // page only
    ElidedLabel* privacy_ = nullptr;  // page only
    ThreadList* threadList_ = nullptr;  // page only
    // The prefill held when the view came: never taken.
    std::optional<std::string> initialPrefill_;
};

}  // namespace kelvo::app
