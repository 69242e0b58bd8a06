#pragma once
// A workspace that records each request; `refused` lists addresses it turns
// down, as a desktop without a handler would.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/workspace.h"

namespace kelvo::platform {

class RecordingWorkspace : public Workspace {
public:
    void reveal(const std::string& path) override { revealed.push_back(path); }
    bool openAddress(const std::string& address) override {
        opened.push_back(address);
        return !refused.contains(address);
    }
    void openTrash() override { ++trashOpened; }
    bool launch(const std::string& program, const std::vector<std::string>& args) override {
        launched.push_back({program, args});
        return true;
    }

    std::vector<std::string> revealed;
    std::vector<std::string> opened;
    std::set<std::string> refused;
    int trashOpened = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> launched;
};

}  // namespace kelvo::platform
