// A fake agent streaming 5,000 answer events: how long each event takes on
// the GUI thread (read, parsed, and its piece appended to the chat's last
// message as the chat does), and the whole run against a bare QProcess line
// reader of the same output, the floor.
//
//   kelvo_agent_stream_bench [events]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "KelvoMacApp/model/sidekick/agent_run.h"
#include "bench/bench_support.h"

namespace {

namespace fs = std::filesystem;
using kelvo::app::AgentRequest;
using kelvo::app::AgentRun;
using kelvo::app::AgentRunCallbacks;
using kelvo::app::AgentRunEnd;
using kelvo::app::SidekickProvider;

// The chat's last message as the reader's callbacks build it: the answer so
// far once, then each piece appended; `handled` counts the events.
struct ChatEnd {
    // Must equal the expected answer at the end of a run, which shows that no piece was lost,
    // repeated or out of order.
    std::string lastMessage;
    std::size_t handled = 0;
    // The returned callbacks capture `this`, so the ChatEnd must stay in place and outlive
    // whatever holds them.
    AgentRunCallbacks callbacks() {
        return {.setAnswer =
                    [this](const std::string& text) {
                        // Replaces the text, where extendAnswer adds to it; both count one event,
                        // so `handled` matches the number of events only if each event leads to
                        // one call.
                        lastMessage = text;
                        ++handled;
                    },
                .extendAnswer =
                    [this](const std::string& piece) {
                        lastMessage += piece;
                        ++handled;
                    }};
    }
};

// `done` is tested between turns of the event loop, so it has to become true through something
// that loop delivers.
void waitFor(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

double bareReaderMs(const QString& program) {
    QProcess process;
    std::size_t lines = 0;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        // One signal can cover many lines, so every complete line is drained here; an unfinished
        // tail stays buffered until more output arrives.
        while (process.canReadLine()) {
            QByteArray line = process.readLine();
            lines += !line.isEmpty();
        }
    });
    // Started before the process, so the floor includes its launch, as the timing of the agent's
    // run does.
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    waitFor([&] { return process.state() == QProcess::NotRunning; });
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? std::atoi(argv[1]) : 5'000;
    const fs::path root = fs::temp_directory_path() / ("kelvo-agent-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "home/.local/bin");
    fs::create_directories(root / "run");
    ::chmod((root / "run").c_str(), 0700);
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    // The text the chat should end with, built beside the events: two events give "word0 word1 ".
    std::string answer;
    {
        // The inner scope closes the file, flushing it before anything reads it.
        std::ofstream out(root / "events.jsonl");
        for (int i = 0; i < events; ++i) {
            // The second literal starts with a space, so event 7 carries the content "word7 ".
            out << R"({"type":"message","role":"assistant","content":"word)" << i << R"( ","delta":true})" << '\n';
            answer += "word" + std::to_string(i) + " ";
        }
    }
    const fs::path program = root / "home/.local/bin/gemini";
    {
        // Closed before the first launch: Linux refuses to execute a file still open for writing.
        std::ofstream out(program);
        // The script ignores its arguments, so the bare reader and the agent's run get the same
        // output; `exec` lets cat take the shell's place.
        out << "#!/bin/sh\nexec cat " << (root / "events.jsonl").string() << "\n";
    }
    ::chmod(program.c_str(), 0755);

    std::vector<double> perEvent;
    std::vector<double> floor, runs;
    // Floor and run alternate, so both meet similar load on the machine.
    for (int round = 0; round < 5; ++round) {
        floor.push_back(bareReaderMs(QString::fromStdString(program.string())));

        // Declared before the run, hence destroyed after it, since the run's callbacks point into
        // it.
        ChatEnd chat;
        AgentRun run(AgentRequest{.provider = SidekickProvider::gemini, .systemPrompt = "bench",
                                  .bridgePath = "/opt/kelvo-mcp"},
                     program.string(), chat.callbacks());
        QElapsedTimer timer;
        timer.start();
        run.start();
        waitFor([&] { return run.end().has_value(); });
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (chat.handled != std::size_t(events) || chat.lastMessage != answer) {
            std::fprintf(stderr, "handled %zu of %d events, the answer %s\n", chat.handled, events,
                         chat.lastMessage == answer ? "whole" : "not whole");
            return 1;
        }
    }

    // The reader alone, event by event, as the GUI thread runs it.
    ChatEnd chat;
    const AgentRunCallbacks callbacks = chat.callbacks();
    kelvo::app::AgentEventReader reader(SidekickProvider::gemini, callbacks);
    std::ifstream in(root / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto start = std::chrono::steady_clock::now();
        reader.line(line);
        perEvent.push_back(kelvo::bench::ms_since(start));
    }
    fs::remove_all(root);

    // Sorted as a copy, because finding the worst event's position needs `perEvent` in arrival
    // order.
    std::vector<double> sorted = perEvent;
    std::sort(sorted.begin(), sorted.end());
    const double worst = sorted.back();
    const auto worstAt = std::max_element(perEvent.begin(), perEvent.end()) - perEvent.begin();
    // With 5,000 events this is index 4950, leaving 49 values above it.
    const double p99 = sorted[sorted.size() * 99 / 100];
    const double median = kelvo::bench::median(perEvent);
    const double run = kelvo::bench::median(runs);
    const double bare = kelvo::bench::median(floor);
    // `worstAt` counts from zero, so one is added for print. The targets are only printed; missing
    // them does not change the exit status.
    std::printf("events %d\nper event: median %.4f ms, 99th percentile %.4f ms, worst %.4f ms at event %td (target 1 ms)\n",
                events, median, p99, worst, worstAt + 1);
    std::printf("run %.1f ms, bare QProcess line reader %.1f ms, ratio %.2f (target 2)\n", run, bare, run / bare);
    return 0;
}
