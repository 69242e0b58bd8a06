#pragma once
// One run of a command-line agent as a child process: its private working
// folder and configuration files, the exact arguments, standard input from
// the null device, standard output read line by line into the chat through
// AgentRunCallbacks, standard error drained keeping its last 400 bytes.
// Output past its limits (a line without end, an endless stream) stops the
// run with a problem line rather than growing the chat without end.

#include <QFuture>
#include <QObject>
#include <QProcess>
#include <QPromise>
#include <QTimer>

#include <optional>
#include <string>

#include "KelvoMacApp/model/sidekick/agent_arguments.h"
#include "KelvoMacApp/model/sidekick/agent_events.h"

namespace kelvo::app {

struct AgentRunEnd {
    enum class Kind {
        finished,   // exit 0, or another exit after an answer or a problem line
        failed,     // `text` is the problem line: the folder refused, the launch
                    // failed, or the program stopped without answering
        cancelled,  // stopped by the person; the chat shows nothing for it
    };
    Kind kind = Kind::finished;
    std::string text{};
    friend bool operator==(const AgentRunEnd&, const AgentRunEnd&) = default;
};

class AgentRun : public QObject {
public:
    static constexpr std::size_t kErrorTailBytes = 400;
    // The most of standard output one line and one whole run may hold; past
    // either the child is stopped and the run ends with a problem line.
    static constexpr qint64 kLineLimit = 4'000'000;
    static constexpr qint64 kOutputLimit = 16'000'000;

    // `program` is the agent's executable (CLILocator); the request's
    // working folder is filled in by `start`. `callbacks` is called on this
    // object's thread while the run goes.
    AgentRun(AgentRequest request, std::string program, AgentRunCallbacks callbacks, QObject* parent = nullptr);
    ~AgentRun() override;

    // Makes the working folder private, writes the configuration files and
    // launches the program; `ended` is fulfilled once, later.
    void start();
    // Handles no more lines, terminates the child (killed when it lingers)
    // and ends the run as cancelled.
    void stop();

    bool running() const { return process_.state() != QProcess::NotRunning; }
    // Fulfilled on this object's thread when the run has ended.
    QFuture<AgentRunEnd> ended() { return promise_.future(); }
    // How the run ended; none while it goes.
    const std::optional<AgentRunEnd>& end() const { return end_; }
    // The arguments the program got (known after `start`).
    const AgentInvocation& invocation() const { return invocation_; }

private:
    void readOutput();
    void readErrors();
    void handleLine(QByteArray line);
    // Stops reading and ends the child; the run ends with `problem`.
    void giveUp(std::string problem);
    void exited(int exitCode, QProcess::ExitStatus status);
    void finish(AgentRunEnd end);

    AgentRequest request_;
    std::string program_;
    AgentRunCallbacks callbacks_;
    AgentEventReader reader_;
    AgentInvocation invocation_;
    QProcess process_;
    QTimer killTimer_;
    QByteArray errorTail_;
    qint64 outputBytes_ = 0;
    std::optional<std::string> gaveUp_;  // the problem line of a limit passed
    bool cancelled_ = false;
    std::optional<AgentRunEnd> end_;
    QPromise<AgentRunEnd> promise_;
};

// The program's PATH: the usual install folders first, then the app's own.
QString agentSearchPath(const QString& home, const QString& appPath);

}  // namespace kelvo::app
