#pragma once
// The observer argument of a scan call: tag 0 for none, or tag 1 and the
// 8-byte handle. It is decoded before the call's other arguments, so that a
// handle the application registered is freed however the call ends; its own
// failure is reported in its turn, after the arguments before it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine-interface/ffi/call_buffer.h"
#include "engine-interface/ffi/scan_observer_proxy.h"

namespace kelvo::ffi {

class ObserverArgument {
public:
    // A decoding failure is kept for get(). A proxy made before bytes left
    // over were found is released at once, freeing its handle.
    explicit ObserverArgument(const OwnedBuffer& buffer);

    // The observer, or nullptr for none; throws ArgumentFailure under `name`
    // when the argument did not decode. The proxy stays owned here.
    ScanObserver* get(std::string_view name) const;

private:
    std::unique_ptr<ScanObserverProxy> proxy_;
    std::optional<std::string> failure_;
};

}  // namespace kelvo::ffi
