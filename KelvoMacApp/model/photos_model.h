#pragma once
// The photos cleanup's model as the app model holds it until the photos
// cleanup arrives: its scan idle and no report. Making it creates the data
// folder when missing; it never fails.

#include <optional>
#include <string>

#include "KelvoMacApp/foundation/observation_registrar.h"
#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/scan_state.h"

namespace kelvo::app {

class PhotosModel {
public:
    explicit PhotosModel(const std::optional<std::string>& dataDir);

    ObservationRegistrar registrar;
    Tracked<ScanState> state{registrar, "state", ScanState::idle()};
};

}  // namespace kelvo::app
