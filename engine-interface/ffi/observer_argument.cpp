#include "engine-interface/ffi/observer_argument.h"

#include "engine-interface/ffi/arguments.h"
#include "engine-interface/ffi/value_decoder.h"

namespace kelvo::ffi {

ObserverArgument::ObserverArgument(const OwnedBuffer& buffer) {
    try {
        ValueDecoder in(buffer.bytes());
        std::unique_ptr<ScanObserverProxy> proxy;
        if (in.optional_tag()) proxy = std::make_unique<ScanObserverProxy>(in.u64());
        in.finish();
        proxy_ = std::move(proxy);
    } catch (const DecodeFailure& failure) {
        failure_ = failure.what();
    }
}

ScanObserver* ObserverArgument::get(std::string_view name) const {
    if (failure_) throw ArgumentFailure(name, *failure_);
    return proxy_.get();
}

}  // namespace kelvo::ffi
