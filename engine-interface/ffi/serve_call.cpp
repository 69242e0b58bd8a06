#include "engine-interface/ffi/serve_call.h"

#include "engine-interface/ffi/call_buffer.h"
#include "engine-interface/ffi/value_encoder.h"

namespace kelvo::ffi {

void set_error(CallStatus* status, const KelvoError& error) {
    const std::string bytes = encode_value(error);
    status->code = 1;
    status->error_buf = make_buffer(bytes);
}

void set_fault(CallStatus* status, std::string_view text) {
    status->code = 2;
    status->error_buf = make_buffer(text);
}

}  // namespace kelvo::ffi
