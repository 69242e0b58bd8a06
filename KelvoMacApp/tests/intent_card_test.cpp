// The intent card: its sections by decision, the acknowledgement gating the
// confirm button, status lines and dimming, and the tick across requests.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "KelvoMacApp/intent_card/acknowledgement_row.h"
#include "KelvoMacApp/intent_card/choice_button.h"
#include "KelvoMacApp/intent_card/intent_card_look.h"
#include "KelvoMacApp/intent_card/intent_card_view.h"
#include "KelvoMacApp/shell/components/check_box.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "platform/desktop/fakes/memory_defaults.h"

namespace kelvo::app {
namespace {

using intent::Intent;
using intent::IntentAction;
using intent::IntentChoice;
using intent::IntentDecision;
using intent::IntentProposal;
using intent::ProposalKind;
using Status = IntentRequest::Status;

// The source is local unless a test asks otherwise; it matters to the one test about where a
// request was understood.
Intent intentOf(IntentAction action, intent::IntentSource source = intent::IntentSource::local) {
    Intent made;
    made.action = action;
    made.source = source;
    return made;
}

// The texts stay the same for each kind, so a difference between two cards comes from the kind or
// from `extra`, which asks for the acknowledgement row.
IntentProposal proposal(ProposalKind kind, bool extra = false) {
    IntentProposal p;
    p.kind = std::move(kind);
    p.title = "Free up space";
    p.summary = "Move 12 items to the Trash";
    p.detail = "Caches and logs";
    p.warnings = {"This is more than 20 GB."};
    p.needsExtraConfirmation = extra;
    p.confirmLabel = "Continue to review";
    return p;
}

// Each call draws a new random id, so two calls with equal arguments are still two requests. To
// change just the status of a request, copy it and keep its id.
IntentRequest request(IntentDecision decision, Status status = Status::pending(),
                      intent::IntentSource source = intent::IntentSource::local) {
    return IntentRequest{.id = kit::UUID::random(),
                         .utterance = "free up space",
                         .intent = intentOf(IntentAction::freeSpace, source),
                         .decision = std::move(decision),
                         .status = std::move(status)};
}

// The order of the members matters: the theme is built on `defaults` and the card on the theme.
// Being last, the card is destroyed first, while both still exist.
struct CardFixture {
    platform::MemoryDefaults defaults;
    ThemeStore theme{defaults};
    int confirms = 0, changes = 0, cancels = 0;
    std::vector<std::string> chosen;
    std::unique_ptr<IntentCardView> card;

    // Builds a new card and drops the one before it, so pointers taken from button(), choices() or
    // tick() are dead after the next call. Events are drained so that the card is laid out before
    // a test clicks on it.
    IntentCardView& show(IntentRequest shown, CardWidth width = CardWidth::regular) {
        card = std::make_unique<IntentCardView>(
            theme, std::move(shown), width,
            IntentCardActions{.confirm = [this] { ++confirms; },
                              .change = [this] { ++changes; },
                              .cancel = [this] { ++cancels; },
                              .choose = [this](const IntentChoice& c) { chosen.push_back(c.label); }});
        card->resize(560, 400);
        card->show();
        testing::drainEvents();
        return *card;
    }

    // Asks for visibility relative to the card, so a label inside a hidden section doesn't count
    // even though it still exists as a child.
    QStringList texts() const {
        QStringList found;
        for (auto* label : card->findChildren<QLabel*>())
            if (label->isVisibleTo(card.get())) found << label->text();
        return found;
    }
    // Null stands for a button that is missing as well as for one that is hidden. Tests use that
    // to check for absence, and assert on it before they click.
    StyledButton* button(const QString& title) const {
        for (auto* b : testing::descendants<StyledButton>(*card))
            if (b->text() == title && b->isVisibleTo(card.get())) return b;
        return nullptr;
    }
    std::vector<ChoiceButton*> choices() const { return testing::descendants<ChoiceButton>(*card); }
    // Null when the card has no acknowledgement row, which is how a proposal without the extra
    // confirmation is recognised.
    CheckBox* tick() const {
        auto* row = testing::descendant<AcknowledgementRow>(*card);
        return row ? row->box() : nullptr;
    }
};

TEST(IntentCard, TheAcknowledgementGatesTheConfirmButtonAndItsTextTicksToo) {
    CardFixture f;
    f.show(request(IntentDecision::confirm(proposal(ProposalKind::clean({"user_caches"}), true))));
    // Kept over the clicks below: ticking changes the button in place and doesn't rebuild the
    // card.
    StyledButton* confirm = f.button("Continue to review");
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(f.tick(), nullptr);
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(f.tick()->accessibleValue(), "Off");
    EXPECT_EQ(f.tick()->accessibleName(), "I've read this. Go on to the review.");

    QTest::mouseClick(f.tick(), Qt::LeftButton);
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_EQ(f.tick()->accessibleValue(), "On");
    // Taking the tick away must lock the button again; enabling it once and for all would pass the
    // first half of this test.
    QTest::mouseClick(f.tick(), Qt::LeftButton);
    EXPECT_FALSE(confirm->isEnabled());

    // Starts from the first themed label so that the pointer isn't null, then looks for the right
    // one by its text. Should the text ever change, the click lands elsewhere and the check after
    // it fails.
    auto* text = f.card->findChild<ThemedLabel*>();
    for (auto* label : f.card->findChildren<ThemedLabel*>())
        if (label->text() == "I've read this. Go on to the review.") text = label;
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_TRUE(confirm->isEnabled()) << "the text ticks the box as well";
    EXPECT_TRUE(f.card->acknowledged());

    QTest::mouseClick(confirm, Qt::LeftButton);
    QTest::mouseClick(f.button("Change"), Qt::LeftButton);
    QTest::mouseClick(f.button("Cancel"), Qt::LeftButton);
    // One click each must give one call each. Two calls for a click, or a button tied to its
    // neighbour's action, would show in the counts.
    EXPECT_EQ(std::tuple(f.confirms, f.changes, f.cancels), std::tuple(1, 1, 1));
}

TEST(IntentCard, AProposalShowsItsTextsWarningsAndHelpsByKind) {
    CardFixture f;
    f.show(request(IntentDecision::confirm(proposal(ProposalKind::clean({"user_caches"})))));
    EXPECT_EQ(f.tick(), nullptr) << "no acknowledgement without the extra confirmation";
    ASSERT_NE(f.button("Continue to review"), nullptr);
    EXPECT_TRUE(f.button("Continue to review")->isEnabled());
    // The button has the same label for both kinds here, so its description has to tell them
    // apart: a clean leads on to a review, while a restore acts at once.
    EXPECT_EQ(f.button("Continue to review")->accessibleDescription(), "Nothing moves yet: the next step shows every item");
    EXPECT_EQ(f.button("Change")->accessibleDescription(), "Edit what you asked");
    for (QString text : {"Kelvo understood · Free up space", "Move 12 items to the Trash", "Caches and logs",
                         "This is more than 20 GB."})
        EXPECT_TRUE(f.texts().contains(text)) << text.toStdString();

    f.show(request(IntentDecision::confirm(proposal(ProposalKind::restore("00112233aabbccdd")))));
    EXPECT_EQ(f.button("Continue to review")->accessibleDescription(), "Put these back now");
}

TEST(IntentCard, StatusesHideTheControlsShowTheirLineAndDim) {
    struct Case {
        Status status;
        QString line;
        double opacity;
    };
    // Pending has an empty line because it shows its buttons instead. Pending and working stay at
    // full strength; those that are over dim to 0.75.
    const std::vector<Case> cases{
        {Status::pending(), "", 1.0},
        {Status::working(), "Checking again…", 1.0},
        {Status::done("Opened the review: 12 items, ≤3.4 GB."), "Opened the review: 12 items, ≤3.4 GB.", 0.75},
        {Status::stopped("Not uninstalled."), "Not uninstalled.", 0.75},
        {Status::answered("5 GB"), "5 GB", 0.75},
        {Status::cancelled(), "Cancelled. Nothing changed.", 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // A fresh fixture for each case, so nothing of the status before it can remain on the
        // card.
        CardFixture f;
        f.show(request(IntentDecision::confirm(proposal(ProposalKind::clean({"user_caches"}))), c.status));
        // The buttons belong to the pending status alone. While the request is being checked again
        // they are gone as well, so it can't be confirmed twice.
        bool pending = c.status.kind == Status::Case::pending;
        EXPECT_EQ(f.button("Continue to review") != nullptr, pending);
        EXPECT_EQ(f.button("Cancel") != nullptr, pending);
        if (!c.line.isEmpty()) EXPECT_TRUE(f.texts().contains(c.line)) << f.texts().join("|").toStdString();
        EXPECT_DOUBLE_EQ(f.card->opacity(), c.opacity);
    }
}

TEST(IntentCard, QuestionsRefusalsAndTheOtherDecisions) {
    CardFixture f;
    f.show(request(IntentDecision::clarify("How much space do you need?", {})));
    EXPECT_TRUE(f.texts().contains("Kelvo needs a bit more"));
    EXPECT_NE(f.button("Cancel"), nullptr) << "a question without choices can still be cancelled";

    // One choice that just looks and one that removes something: the malware scan must not be
    // marked as asking first, the uninstall must.
    f.show(request(IntentDecision::clarify(
        "How much space do you need?",
        {IntentChoice("Scan for malware", intentOf(IntentAction::malwareScan)),
         IntentChoice("Uninstall Zoom", intentOf(IntentAction::uninstall))})));
    auto choices = f.choices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_FALSE(choices[0]->asksFirst());
    EXPECT_TRUE(choices[1]->asksFirst());
    EXPECT_EQ(choices[1]->accessibleDescription(), "asks first");
    QTest::mouseClick(choices[1], Qt::LeftButton);
    // The action receives the choice itself, and its label proves that the second one arrived and
    // not the first.
    EXPECT_EQ(f.chosen, std::vector<std::string>{"Uninstall Zoom"});

    f.show(request(IntentDecision::refuse({"Kelvo never deletes everything.", {}})));
    EXPECT_TRUE(f.texts().contains("Kelvo won't do that"));
    // The heading would stand above an empty list, so it appears only when the refusal offers
    // alternatives, as the one further down does.
    EXPECT_FALSE(f.texts().contains("What Kelvo can do instead:"));
    EXPECT_TRUE(f.choices().empty());
    EXPECT_EQ(f.button("Cancel"), nullptr) << "a refusal has no cancel";
    // Look and header are worked out from the decision alone, so they can be checked without a
    // card.
    CardTint tint = cardTint(IntentDecision::refuse({"no", {}}));
    EXPECT_EQ(std::tuple(tint.tint, tint.border, tint.borderAlpha), std::tuple(Token::warning, Token::warning, 0.5));
    EXPECT_EQ(cardHeader(IntentDecision::refuse({"no", {}})).symbol, "hand.raised");

    f.show(request(IntentDecision::refuse(
        {"Kelvo never deletes everything.", {IntentChoice("Free up space", intentOf(IntentAction::freeSpace))}})));
    EXPECT_TRUE(f.texts().contains("What Kelvo can do instead:"));
    EXPECT_EQ(f.choices().size(), 1u);

    f.show(request(IntentDecision::passThrough()));
    // Compares the whole list, so any extra label fails too: a pass-through shows its header and
    // nothing else.
    EXPECT_EQ(f.texts(), QStringList{"Kelvo understood"});
    f.show(request(IntentDecision::nothing("Your Trash is already empty.")));
    EXPECT_EQ(f.texts(), QStringList({"Nothing to do", "Your Trash is already empty."}));
}

TEST(IntentCard, OnlyTheOnDeviceModelsReadingSaysWhereItWasUnderstood) {
    CardFixture f;
    f.show(request(IntentDecision::passThrough(), Status::pending(), intent::IntentSource::onDevice));
    EXPECT_TRUE(f.texts().contains("On this computer"));
    // This loop checks nothing if there is no such label; the line before it makes sure that there
    // is one.
    for (auto* label : f.card->findChildren<QLabel*>())
        if (label->text() == "On this computer")
            EXPECT_EQ(label->accessibleDescription(), "Understood by the on-device model");
    f.show(request(IntentDecision::passThrough()));
    EXPECT_FALSE(f.texts().contains("On this computer"));
}

TEST(IntentCard, CompactChangesOnlyTheSummaryFont) {
    CardFixture f;
    // Gives a default font when the summary isn't found, so a missing label fails the comparison
    // instead of crashing.
    auto summaryFont = [&] {
        for (auto* label : f.card->findChildren<QLabel*>())
            if (label->text() == "Move 12 items to the Trash") return label->font();
        return QFont();
    };
    // One request for both widths, so the width is the only thing that differs between the two
    // cards.
    IntentRequest shown = request(IntentDecision::confirm(proposal(ProposalKind::clean({"user_caches"}))));
    f.show(shown, CardWidth::compact);
    // Copied now, because the next show() destroys this card along with its labels.
    QStringList compactTexts = f.texts();
    EXPECT_EQ(summaryFont(), themeFont(FontRole::bodyEmphasis));
    f.show(shown, CardWidth::regular);
    EXPECT_EQ(summaryFont(), themeFont(FontRole::headline));
    EXPECT_EQ(f.texts(), compactTexts);
}

// A changed decision used to arrive ticked: the acknowledgement of the old
// proposal enabled the new proposal's button.
TEST(IntentCard, ANewRequestStartsUntickedWhileAStatusChangeKeepsTheTick) {
    CardFixture f;
    IntentRequest first = request(IntentDecision::confirm(proposal(ProposalKind::clean({"user_caches"}), true)));
    f.show(first);
    QTest::mouseClick(f.tick(), Qt::LeftButton);
    ASSERT_TRUE(f.card->acknowledged());

    // A copy keeps the id, and by that the card knows it as the same request. Working hides the
    // buttons for a while, and the tick has to last until they return.
    IntentRequest same = first;
    same.status = Status::working();
    f.card->setRequest(same);
    same.status = Status::pending();
    f.card->setRequest(same);
    testing::drainEvents();
    EXPECT_TRUE(f.card->acknowledged()) << "the same request keeps its tick";
    EXPECT_TRUE(f.button("Continue to review")->isEnabled());

    // Made by a new call, so it has an id of its own. It needs the extra confirmation too, so the
    // row is there again and must be empty.
    IntentRequest changed = request(IntentDecision::confirm(proposal(ProposalKind::clean({"logs"}), true)));
    // Goes to the card that is already ticked. Using show() here would build a new card, which
    // starts unticked anyway and would prove nothing.
    f.card->setRequest(changed);
    testing::drainEvents();
    EXPECT_FALSE(f.card->acknowledged());
    EXPECT_FALSE(f.button("Continue to review")->isEnabled());
    // Looked up again instead of kept from before, as the row may have been rebuilt for the new
    // request.
    EXPECT_EQ(f.tick()->accessibleValue(), "Off");
}

}  // namespace
}  // namespace kelvo::app
