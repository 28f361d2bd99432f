#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace qev::test {

// Sets (or with none, removes) an environment variable of this process.
inline void setEnvironment(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // An empty value removes the variable there.
    ::_putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
#endif
}

// Sets (or with none, removes) an environment variable of this process for the life of the object, then restores
// the earlier state. Tests of one executable run one after the other, so this is safe there.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = ::getenv(name_.c_str())) old_ = old;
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
