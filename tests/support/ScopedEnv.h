#pragma once

#include <optional>
#include <string>

#include "base/sys/Environment.h"

namespace qev::test {

// Sets (or with none, removes) an environment variable of this process, from UTF-8.
inline void setEnvironment(const std::string& name, const std::optional<std::string>& value) {
    base::sys::setEnvironmentValue(name, value);
}

// Sets (or with none, removes) an environment variable of this process for the life of the object, then restores
// the earlier state. Tests of one executable run one after the other, so this is safe there.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value)
        : name_(std::move(name)), old_(base::sys::environmentValue(name_)) {
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::optional<std::string>& value) const { setEnvironment(name_, value); }

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace qev::test
