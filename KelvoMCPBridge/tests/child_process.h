#pragma once
// A program run as a child with pipes on its standard streams, for tests
// that talk to an executable line by line.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::bridge::testing {

class ChildProcess {
public:
    // `environment` entries are "NAME=value" and replace the whole environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void writeLine(const std::string& line);
    void closeInput();
    // The next line of standard output without its LF, or nothing when the
    // output ends or nothing comes within `wait`.
    std::optional<std::string> readLine(std::chrono::milliseconds wait = std::chrono::seconds(30));
    // Waits for the exit and returns the status; everything left on standard
    // output and standard error is kept for the getters below.
    int wait();
    const std::string& remainingOutput() const { return output_; }
    const std::string& errors() const { return errors_; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int outputFd_ = -1;
    int errorFd_ = -1;
    std::string output_;
    std::string errors_;
};

}  // namespace kelvo::bridge::testing
