#pragma once
// The command palette's panel: a search field, the rows of the typed query
// (commands, the live suggestion, junk items) or an intent card in their
// place, and a footer of key hints. It lives while AppModel::showPalette is
// true and starts afresh each time; closing sets the flag to false after a
// short fade. Its card follows the one card state machine (`IntentCards`):
// the palette shows one card at a time, and a card it puts away is
// forgotten. Its tasks (understanding, confirming, choosing) outlive it:
// each checks that the palette, and the card it acts on, are still there.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "KelvoIntent/intent_context.h"
#include "KelvoMacApp/foundation/observation_registrar.h"
#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/model/intent/intent_cards.h"
#include "KelvoMacApp/model/intent/intent_request.h"
#include "KelvoMacApp/pages/palette/palette_rows.h"
#include "KelvoMacApp/shell/app_context.h"

class QLineEdit;
class QListView;
class QPropertyAnimation;
class QScrollArea;

namespace kelvo::app {

class IntentCardView;
class PaletteRowModel;
class ScanProgressLine;
class ThemedLabel;

// Whether the palette fades in and out (tests keep it still).
enum class PaletteMotion { fades, still };

class CommandPalette : public QWidget {
public:
    CommandPalette(AppContext& context, PaletteMotion motion, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    int index() const { return index_; }
    const std::vector<PaletteRow>& rows() const;
    // The card shown; none when the rows are.
    std::optional<IntentRequest> card() const;
    IntentCardView* cardView() const { return cardView_; }
    bool understanding() const { return understanding_; }
    // True once close() ran: the palette is fading out and takes no input.
    bool closing() const { return closing_; }

    // Runs the selected row: nothing while a card is shown, while a request
    // is understood, or when the selection is outside the rows.
    void runSelected();
    // Closes the palette, fading out first when it fades.
    void close();
    // Down (+1) or up (-1), kept within the rows.
    void moveSelection(int step);
    // Escape: removes a shown card, else closes.
    void escape();

    // The intent road's steps, called by its tasks.
    void setUnderstanding(bool understanding);
    // A new pending card for `decision`, in place of any card shown.
    void showCard(intent::IntentDecision decision, intent::Intent intent, std::string utterance);
    // Whether the card of request `id` is the one shown.
    bool showsCard(const kit::UUID& id) const;
    // How confirming card `id` ended (nothing once it was put away).
    void finishCard(const kit::UUID& id, const IntentOutcome& outcome);
    // The card goes, the rows and the field come back.
    void removeCard();
    // The card's steps, on the shown card while it is pending.
    void confirmCard();
    void choose(const intent::IntentChoice& choice);
    // The card is cancelled and goes; change puts its words in the field.
    void cancelCard();
    void changeCard();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;

private:
    void setQuery(const QString& query);
    void dropCard();
    // Hands the shown card's request to its view.
    void showCardState();
    void refreshRows();
    void showSelection();
    void layOutBody();
    void runRow(const PaletteRow& row);
    void fadeIn();

    AppContext& context_;
    PaletteMotion motion_;
    QLineEdit* field_ = nullptr;
    QWidget* body_ = nullptr;
    ScanProgressLine* understandingLine_ = nullptr;
    ThemedLabel* noMatches_ = nullptr;
    QListView* list_ = nullptr;
    PaletteRowModel* rows_ = nullptr;
    QScrollArea* cardArea_ = nullptr;
    IntentCardView* cardView_ = nullptr;
    QString query_;
    int index_ = 0;
    intent::IntentVocabulary vocabulary_;
    ObservationRegistrar cardRegistrar_;
    IntentCards cards_{cardRegistrar_, "cards"};
    std::optional<kit::UUID> shownCard_;
    bool understanding_ = false;
    bool closing_ = false;
    bool shownOnce_ = false;
    // The commands the rows are built from; a row runs its own. They are
    // read again when a model field they read changes, not on every key (the
    // plan's total alone walks the whole selection).
    std::vector<PaletteCommand> commands_;
    bool commandsStale_ = true;
    Observer commandsObserver_;
    Observer rowsObserver_;
    Observer paintObserver_;
};

}  // namespace kelvo::app
