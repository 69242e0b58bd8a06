#pragma once
// A widget fixture whose network a test scripts and changes between
// refreshes: the sockets and traffic of each process and its program (a
// process without one is a system service); signatures come from a fake
// signing service that knows no code, so every program reads as missing or
// unsigned.

#include <map>
#include <memory>
#include <vector>

#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "KelvoSecurity/code_signature.h"
#include "KelvoSecurity/tests/fake_environment.h"

namespace kelvo::app::testing {

struct NetworkMachine : WidgetFixture {
    std::shared_ptr<std::vector<security::ProcessSockets>> sockets =
        std::make_shared<std::vector<security::ProcessSockets>>();
    std::shared_ptr<std::vector<security::ProcessTraffic>> traffic =
        std::make_shared<std::vector<security::ProcessTraffic>>();
    std::shared_ptr<std::map<std::int32_t, std::string>> programs = std::make_shared<std::map<std::int32_t, std::string>>();

    NetworkMachine() {
        security.network.sockets = [held = sockets] { return *held; };
        security.network.traffic = [held = traffic] { return *held; };
        security.processes.executable = [held = programs](std::int32_t pid) -> std::optional<std::string> {
            if (auto found = held->find(pid); found != held->end()) return found->second;
            return std::nullopt;
        };
        security.processes.realUid = [](std::int32_t) { return std::optional<std::uint32_t>(1000); };
        security.signatures = std::make_shared<security::CodeSignature>(
            std::make_shared<security::testing::FakeSigningBackend>());
        build();
    }

    // A process of `command` running `program` with `connections`.
    void run(std::int32_t pid, std::string command, std::string program,
             std::vector<security::NetConnection> connections) {
        (*programs)[pid] = std::move(program);
        sockets->push_back({.pid = pid, .command = std::move(command), .connections = std::move(connections)});
    }

    // A system service: a process of `command` with `connections` and no
    // program the machine names.
    void service(std::int32_t pid, std::string command, std::vector<security::NetConnection> connections) {
        sockets->push_back({.pid = pid, .command = std::move(command), .connections = std::move(connections)});
    }

    // One refresh of the store to its end, and the views' redraws after it.
    void refresh() {
        bool done = false;
        [](SecurityStore& store, bool& finished) -> QCoro::Task<> {
            co_await store.refreshNetwork();
            finished = true;
        }(model->security(), done);
        waitUntil([&] { return done; });
        drainEvents();
    }
};

}  // namespace kelvo::app::testing
