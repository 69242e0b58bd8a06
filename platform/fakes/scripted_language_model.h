/*
 * Plays scripted turns through the chat session interface and keeps a record of what was asked.
 * makeChatSession opens a record and hands the session its index; each respond then adds an
 * exchange, picks a turn by how many exchanges that session has had, and runs the turn's tool
 * calls. Turns and records live in the model behind one mutex, so sessions reach back into it and
 * it must outlive them. Call script before the first prompt, or respond fails with "nothing
 * scripted".
 */
#pragma once
// An on-device model for tests: its availability is set, and each chat
// session's answers are scripted turn by turn. A turn calls the named tools
// with the given argument texts, in order, then answers its text or fails
// with its error; a tool's error ends the turn with it. Every session, prompt
// and tool output is recorded.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/unavailable_language_model.h"

namespace kelvo::platform {

class ScriptedLanguageModel final : public SystemLanguageModel {
public:
    struct ToolCall {
        std::string tool{};
        std::string argumentsJSON{};
    };
    struct Turn {
        std::vector<ToolCall> calls{};
        // Left unset, this is a success with an empty text, not an error.
        std::expected<std::string, LanguageModelError> answer{};
    };
    struct Exchange {
        std::string prompt{};
        std::vector<std::string> toolOutputs{};  // "Error: <kind message>" for a failed call
    };
    struct SessionRecord {
        std::string instructions{};
        std::vector<std::string> toolNames{};
        std::vector<DynamicGenerationSchema> toolSchemas{};
        std::vector<Exchange> exchanges{};
    };

    bool systemSupportsModel() const override { return true; }
    LanguageModelAvailability availability() const override { return state; }
    // Plain sessions come from the unavailable model: they follow no script and leave no record
    // here.
    std::unique_ptr<LanguageModelSession> makeSession(std::string_view instructions) const override {
        return UnavailableLanguageModel().makeSession(instructions);
    }
    std::unique_ptr<LanguageModelChatSession> makeChatSession(std::string_view instructions,
                                                              std::vector<LanguageModelTool> tools) const override {
        std::lock_guard lock(mutex_);
        SessionRecord record{.instructions = std::string(instructions)};
        for (const auto& tool : tools) {
            record.toolNames.push_back(tool.name);
            record.toolSchemas.push_back(tool.parameters.root());
        }
        // Pushing the record and taking its index happen under the same lock, so two sessions
        // opened at once cannot share an index.
        sessions_.push_back(std::move(record));
        return std::make_unique<Session>(*this, sessions_.size() - 1, std::move(tools));
    }

    // The turns every session answers from, first to last; the last repeats.
    void script(std::vector<Turn> turns) {
        // Open sessions are not rewound: one that has had two exchanges takes the third of the new
        // turns next.
        std::lock_guard lock(mutex_);
        turns_ = std::move(turns);
    }
    // Returns a copy, so a test's snapshot does not change while sessions go on.
    std::vector<SessionRecord> sessions() const {
        std::lock_guard lock(mutex_);
        return sessions_;
    }

    LanguageModelAvailability state = LanguageModelAvailability::available;

private:
    class Session final : public LanguageModelChatSession {
    public:
        Session(const ScriptedLanguageModel& model, std::size_t index, std::vector<LanguageModelTool> tools)
            : model_(model), index_(index), tools_(std::move(tools)) {}

        std::expected<std::string, LanguageModelError> respond(std::string_view prompt,
                                                               const GenerationOptions&) override {
            // The turn is a copy and the lock is released by now, so a tool may itself call
            // sessions() without a deadlock.
            Turn turn = model_.nextTurn(index_, prompt);
            for (const ToolCall& call : turn.calls) {
                auto output = callTool(call);
                // Recorded before the failure check, so the output of the call that ends the turn
                // is kept too.
                model_.recordOutput(index_, output ? *output : "Error: " + output.error().message);
                if (!output) return std::unexpected(output.error());
            }
            return turn.answer;
        }

    private:
        std::expected<std::string, LanguageModelError> callTool(const ToolCall& call) {
            for (const auto& tool : tools_)
                if (tool.name == call.tool) return tool.call(call.argumentsJSON);
            return std::unexpected(LanguageModelError{.kind = LanguageModelError::Kind::toolCallFailed,
                                                      .message = "no tool called " + call.tool});
        }

        const ScriptedLanguageModel& model_;
        // An index rather than a pointer, since a later session can make the vector move its
        // records.
        std::size_t index_;
        std::vector<LanguageModelTool> tools_;
    };

    Turn nextTurn(std::size_t session, std::string_view prompt) const {
        std::lock_guard lock(mutex_);
        auto& exchanges = sessions_[session].exchanges;
        exchanges.push_back(Exchange{.prompt = std::string(prompt)});
        if (turns_.empty())
            return Turn{.answer = std::unexpected(LanguageModelError{.message = "nothing scripted"})};
        // The new exchange is already counted, so the size is at least 1. With three turns, the
        // second prompt gets index 1, and the fifth gets min(5, 3) - 1 = 2, the last turn again.
        return turns_[std::min(exchanges.size(), turns_.size()) - 1];
    }
    void recordOutput(std::size_t session, std::string output) const {
        std::lock_guard lock(mutex_);
        // Relies on nextTurn having added the exchange, and on one respond at a time per session,
        // as the output goes to the latest exchange.
        sessions_[session].exchanges.back().toolOutputs.push_back(std::move(output));
    }

    mutable std::mutex mutex_;
    std::vector<Turn> turns_;
    mutable std::vector<SessionRecord> sessions_;
};

}  // namespace kelvo::platform
