// The texts the providers share: step lines, the transcript, the sentences
// for failures, the system prompt.
#include <gtest/gtest.h>

#include "KelvoMacApp/model/sidekick/sidekick_texts.h"

namespace kelvo::app {
namespace {

using Role = SidekickMessage::Role;

// A known tool gets the same kind of label with or without this server's prefix. An unknown one
// falls back to "Used " and its name. The last case keeps its full name, because a tool of another
// server must not pass for the scan_junk known here.
TEST(SidekickTexts, StepLabelDropsTheServerPrefixesAndNamesUnknownTools) {
    EXPECT_EQ(sidekick_texts::stepLabel("mcp__kelvo__scan_junk"), "Scanned for junk");
    EXPECT_EQ(sidekick_texts::stepLabel("kelvo__map_folder"), "Mapped a folder");
    EXPECT_EQ(sidekick_texts::stepLabel("kelvo_status"), "Checked disk status");
    EXPECT_EQ(sidekick_texts::stepLabel("propose_photo_cleanup"), "Proposed a cleanup for your review");
    EXPECT_EQ(sidekick_texts::stepLabel("restore_batch"), "Used restore_batch");
    EXPECT_EQ(sidekick_texts::stepLabel("mcp__other__scan_junk"), "Used mcp__other__scan_junk");
}

// Step lines are left out whatever the limit. A limit above the number of lines gives them all,
// while a limit of 0 or an empty list gives an empty string with no stray separator.
TEST(SidekickTexts, TranscriptKeepsTheLastPersonAndAssistantLines) {
    std::vector<SidekickMessage> lines{SidekickMessage::make(Role::user, "one"), SidekickMessage::make(Role::step, "Scanned"),
                                       SidekickMessage::make(Role::assistant, "two"), SidekickMessage::make(Role::user, "three")};
    EXPECT_EQ(sidekick_texts::transcript(lines, 2), "Sidekick: two\n\nPerson: three");
    EXPECT_EQ(sidekick_texts::transcript(lines, 10), "Person: one\n\nSidekick: two\n\nPerson: three");
    EXPECT_EQ(sidekick_texts::transcript(lines, 0), "");
    EXPECT_EQ(sidekick_texts::transcript({}, 4), "");
}

// The detail in the error is used in some kinds only: a failed connection replaces it with a fixed
// sentence, generation puts it after a lead-in, and other() passes it through unchanged.
TEST(SidekickTexts, DescribeNamesEachKindOfFailure) {
    using Kind = SidekickError::Kind;
    EXPECT_EQ(sidekick_texts::describe({Kind::couldNotConnect, "Couldn't connect to server"}),
              "Couldn't reach the model's server. Is Ollama or LM Studio running?");
    EXPECT_EQ(sidekick_texts::describe({Kind::generation, "busy"}), "The on-device model couldn't answer: busy");
    EXPECT_EQ(sidekick_texts::describe({Kind::guardrailViolation, "x"}), "The on-device model declined to answer that.");
    EXPECT_EQ(sidekick_texts::describe({Kind::contextWindowExceeded, "x"}),
              "That conversation got too long for the on-device model. Start a new chat, or pick a bigger model.");
    EXPECT_EQ(sidekick_texts::describe(SidekickError::other("HTTP 500")), "HTTP 500");
}

TEST(SidekickTexts, SystemPromptIsFiveLinesWithoutATrailingLineFeed) {
    std::string_view prompt = sidekick_texts::systemPrompt();
    // Five lines have four line feeds between them; a fifth would mean one at the end.
    EXPECT_EQ(std::count(prompt.begin(), prompt.end(), '\n'), 4);
    EXPECT_TRUE(prompt.starts_with("You are Sidekick, the assistant inside Kelvo"));
    EXPECT_TRUE(prompt.ends_with("No tables, no headings, no code blocks."));
}

}  // namespace
}  // namespace kelvo::app
