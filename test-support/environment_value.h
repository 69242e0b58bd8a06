#pragma once
// Sets an environment variable (null unsets it) for the life of the object and
// puts the old value back.

#include <cstdlib>
#include <optional>
#include <string>

namespace kelvo::testing {

class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(name_, value);
    }
    ~EnvironmentValue() { set(name_, old_ ? old_->c_str() : nullptr); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    static void set(const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }

    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace kelvo::testing
