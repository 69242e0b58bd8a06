#pragma once
// Plan, batch, quarantine ids and each half of a confirmation token: 16
// lower-case hexadecimal digits from the clock, the process id, a process-wide
// counter and one xorshift round. The counter keeps ids made in the same clock
// tick apart.

#include <string>

namespace kelvo {

std::string new_identifier();

}  // namespace kelvo
