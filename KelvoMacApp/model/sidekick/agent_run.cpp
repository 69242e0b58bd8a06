/*
 * Runs one agent program from start to a single reported end. start prepares the folder, arguments
 * and files and launches the process; its output goes line by line to the reader, which drives the
 * chat callbacks. stop and giveUp only mark the run and ask the process to quit, and exited then
 * decides how it ended, with a cancel ahead of a passed limit and both ahead of the exit code.
 * Every path closes through finish, where the first end wins.
 */
#include "KelvoMacApp/model/sidekick/agent_run.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <fstream>

#include "KelvoMacApp/model/sidekick/agent_folder.h"

namespace kelvo::app {

namespace {

// How long a process that was asked to quit may take before it is killed.
constexpr int kKillAfterMs = 3000;
// After the program's name, when a limit of AgentRun is passed.
constexpr const char* kLongLine = " sent a line of more than 4 MB, so Kelvo stopped it.";

// Existing files are overwritten on each run, so settings from an earlier run don't linger. Parent
// folders such as .gemini are made first.
void writeFiles(const std::filesystem::path& folder, const AgentInvocation& invocation) {
    for (const auto& [relative, contents] : invocation.files) {
        const std::filesystem::path file = folder / relative;
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        // A file that can't be written leaves the agent its own settings.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << contents;
    }
}

}  // namespace

// The fixed folders come before the app's own path, so a program found in both is taken from the
// fixed ones.
QString agentSearchPath(const QString& home, const QString& appPath) {
    return home + "/.local/bin:/home/linuxbrew/.linuxbrew/bin:/usr/local/bin:/usr/bin:/bin:" + appPath;
}

// The reader keeps a reference to callbacks_, not a copy, so it must be given the member. The
// provider is read from request_ because the parameter has been moved from.
AgentRun::AgentRun(AgentRequest request, std::string program, AgentRunCallbacks callbacks, QObject* parent)
    : QObject(parent),
      request_(std::move(request)),
      program_(std::move(program)),
      callbacks_(std::move(callbacks)),
      reader_(request_.provider, callbacks_) {
    promise_.start();
    killTimer_.setSingleShot(true);
    killTimer_.setInterval(kKillAfterMs);
    connect(&killTimer_, &QTimer::timeout, &process_, &QProcess::kill);
    connect(&process_, &QProcess::readyReadStandardOutput, this, &AgentRun::readOutput);
    connect(&process_, &QProcess::readyReadStandardError, this, &AgentRun::readErrors);
    connect(&process_, &QProcess::finished, this, &AgentRun::exited);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // QProcess sends no finished signal when the program can't start, so the run has to end
        // here. Other errors are left to exited.
        if (error == QProcess::FailedToStart)
            finish({.kind = AgentRunEnd::Kind::failed, .text = process_.errorString().toStdString()});
    });
}

AgentRun::~AgentRun() {
    // Never leave the agent running behind a run nobody holds.
    if (process_.state() != QProcess::NotRunning) {
        // Set before the kill, so that an exit noticed during the wait is reported as cancelled.
        // The finish below covers a run that hasn't ended by then and does nothing otherwise.
        cancelled_ = true;
        process_.kill();
        process_.waitForFinished(1000);
    }
    finish({.kind = AgentRunEnd::Kind::cancelled});
}

void AgentRun::start() {
    auto folder = agentWorkingFolder(request_.provider);
    if (!folder) {
        // Queued, so the failure is reported after start has returned. If stop comes first, the
        // run is already cancelled and this end is ignored.
        QMetaObject::invokeMethod(
            this, [this, text = folder.error()] { finish({.kind = AgentRunEnd::Kind::failed, .text = text}); },
            Qt::QueuedConnection);
        return;
    }
    // The order matters: the arguments may name the folder, and the files must be in it before the
    // process starts.
    request_.workingFolder = *folder;
    invocation_ = agentInvocation(request_);
    writeFiles(*folder, invocation_);

    QStringList arguments;
    for (const auto& argument : invocation_.arguments) arguments << QString::fromStdString(argument);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", agentSearchPath(environment.value("HOME"), environment.value("PATH")));
    process_.setProcessEnvironment(environment);
    process_.setProgram(QString::fromStdString(program_));
    process_.setArguments(arguments);
    process_.setWorkingDirectory(QString::fromStdString(folder->string()));
    // An agent that reads its input finds the end at once instead of waiting for text that never
    // comes.
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.start(QIODevice::ReadOnly);
}

void AgentRun::stop() {
    if (end_ || cancelled_) return;
    cancelled_ = true;
    // No exit will follow when nothing is running, so the end is reported here. Otherwise exited
    // reports it, and the timer kills a process that ignores the request.
    if (process_.state() == QProcess::NotRunning) {
        finish({.kind = AgentRunEnd::Kind::cancelled});
        return;
    }
    process_.terminate();
    killTimer_.start();
}

void AgentRun::readOutput() {
    while (process_.canReadLine()) {
        // Checked before each line, because handling the one before may have given up or led to a
        // stop.
        if (cancelled_ || gaveUp_) return;
        handleLine(process_.readLine());
    }
    // What is left has no line end yet. Without this test an endless line would grow in memory and
    // never reach handleLine.
    if (!cancelled_ && !gaveUp_ && process_.bytesAvailable() > kLineLimit)
        giveUp(kLongLine);
}

void AgentRun::readErrors() {
    errorTail_ += process_.readAllStandardError();
    // Only the end of the error output is kept, as that is what the failure text shows.
    if (errorTail_.size() > qsizetype(kErrorTailBytes)) errorTail_ = errorTail_.right(qsizetype(kErrorTailBytes));
}

void AgentRun::handleLine(QByteArray line) {
    // Counted with the line end and summed over the whole run, so many short lines reach the total
    // limit too.
    outputBytes_ += line.size();
    if (line.size() > kLineLimit) {
        giveUp(kLongLine);
        return;
    }
    if (outputBytes_ > kOutputLimit) {
        giveUp(" sent more than 16 MB, so Kelvo stopped it.");
        return;
    }
    if (line.endsWith('\n')) line.chop(1);
    // Takes off one line end of either kind: "abc\r\n" and "abc\n" both become "abc".
    if (line.endsWith('\r')) line.chop(1);
    reader_.line(std::string_view(line.constData(), std::size_t(line.size())));
}

void AgentRun::giveUp(std::string problem) {
    // Holds the full sentence for the person and also serves as the mark that stops further
    // reading. The file name alone goes in front, without the folders of the program's path.
    gaveUp_ = QFileInfo(QString::fromStdString(program_)).fileName().toStdString() + problem;
    // Closing the pipe stops a child that keeps writing; what it already sent
    // is dropped.
    process_.closeReadChannel(QProcess::StandardOutput);
    process_.readAllStandardOutput();
    process_.terminate();
    killTimer_.start();
}

void AgentRun::exited(int exitCode, QProcess::ExitStatus status) {
    killTimer_.stop();
    // Output can still be waiting when the process ends, so both channels are emptied before the
    // result is judged.
    readOutput();
    readErrors();
    // The last line may lack its line end.
    if (!cancelled_ && !gaveUp_ && process_.bytesAvailable() > 0) handleLine(process_.readAll());
    // Tested after the last line is handled, since that line can itself pass a limit and set
    // gaveUp_.
    if (cancelled_) {
        finish({.kind = AgentRunEnd::Kind::cancelled});
        return;
    }
    if (gaveUp_) {
        finish({.kind = AgentRunEnd::Kind::failed, .text = *gaveUp_});
        return;
    }
    // An exit code other than 0, or a crash, still counts as finished once the chat has an answer
    // or a problem line; a second message would add nothing. With code 1 and no such line, the run
    // fails below with "stopped (1)" and the error output.
    if ((status == QProcess::NormalExit && exitCode == 0) || reader_.addedAnswerOrProblem()) {
        // The final answer replaces the streamed one, so it is applied only now that no more
        // pieces can come.
        if (auto final = reader_.finalAnswer(); final && callbacks_.setAnswer) callbacks_.setAnswer(*final);
        finish({.kind = AgentRunEnd::Kind::finished});
        return;
    }
    QString detail = QString::fromUtf8(errorTail_);
    if (detail.isEmpty()) detail = "Make sure you're signed in: run it once in Terminal.";
    const QString name = QFileInfo(QString::fromStdString(program_)).fileName();
    finish({.kind = AgentRunEnd::Kind::failed,
            .text = (name + " stopped (" + QString::number(exitCode) + "). " + detail).toStdString()});
}

void AgentRun::finish(AgentRunEnd end) {
    // Several paths can get here for one run, such as stop and a queued failure. The promise takes
    // one result, and later calls change nothing.
    if (end_) return;
    end_ = std::move(end);
    promise_.addResult(*end_);
    promise_.finish();
}

}  // namespace kelvo::app
