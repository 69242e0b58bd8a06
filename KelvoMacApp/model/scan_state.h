#pragma once
// The state of one long job: running with its progress line, finished at a
// time, or not run yet. Equal when the same case holds equal payloads.

#include <chrono>
#include <string>
#include <variant>

namespace kelvo::app {

struct ScanState {
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct Scanning {
        std::string text;
        bool operator==(const Scanning&) const = default;
    };
    struct Done {
        std::chrono::system_clock::time_point at;
        bool operator==(const Done&) const = default;
    };

    std::variant<Scanning, Done, Idle> value = Idle{};

    static ScanState idle() { return {Idle{}}; }
    static ScanState scanning(std::string text) { return {Scanning{std::move(text)}}; }
    static ScanState done(std::chrono::system_clock::time_point at) { return {Done{at}}; }

    bool isScanning() const { return std::holds_alternative<Scanning>(value); }
    bool isDone() const { return std::holds_alternative<Done>(value); }
    bool isIdle() const { return std::holds_alternative<Idle>(value); }
    // The progress line while scanning; empty otherwise.
    std::string text() const { return isScanning() ? std::get<Scanning>(value).text : std::string{}; }

    bool operator==(const ScanState&) const = default;
};

}  // namespace kelvo::app
