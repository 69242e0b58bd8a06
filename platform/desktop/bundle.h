#pragma once
// Where the running application's own files are: the app folder's
// Contents/MacOS (the executables) and Contents/Resources.

#include <string>

namespace kelvo::platform {

class Bundle {
public:
    virtual ~Bundle() = default;
    virtual std::string executableDir() const = 0;
    virtual std::string resourcesDir() const = 0;
};

}  // namespace kelvo::platform
