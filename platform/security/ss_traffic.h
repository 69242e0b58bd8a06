#pragma once
// Bytes received and sent per process from `ss -tinpH` (TCP only), written
// the way the checks read nettop: a header line, then "name.pid,in,out".

#include <string>
#include <string_view>

namespace kelvo::platform {

std::string nettop_lines_from_ss(std::string_view ss_output);

}  // namespace kelvo::platform
