#pragma once
// The path guard: nothing in the engine moves, plans or quarantines a path it
// refuses. Built once from the home folder; answers from the text alone.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/refusal.h"

namespace kelvo::safety {

class Safety {
public:
    explicit Safety(std::string home);

    // Nothing when the path may be touched, else why not. Touches no file.
    std::optional<Refusal> check_path(std::string_view path) const;

    // check_path, then the same question for the path as the file system would
    // resolve it: its parent folder with symbolic links resolved, plus its last
    // component, judged against the home folder resolved the same way. A link
    // such as ~/link -> ~ cannot open a way to ~/link/.ssh. Reads the file
    // system; an unresolvable parent leaves the text answer standing.
    std::optional<Refusal> check_resolved(std::string_view path) const;

    const std::string& home() const { return home_; }
    // The lists, normalised.
    const std::vector<std::string>& protected_prefixes() const { return protected_prefixes_; }
    const std::vector<std::string>& exact_protected() const { return exact_protected_; }

private:
    bool lies_below_add_on_root_outside_home(std::string_view normal) const;

    std::string home_;
    std::string home_normal_;
    std::vector<std::string> protected_prefixes_;
    std::vector<std::string> exact_protected_;
};

}  // namespace kelvo::safety
