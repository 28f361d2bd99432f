#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ostrel::platform::cli {

// The environment variables a run reads, and the user's home folder. The run reaches them only through this object,
// so a test sets variables without touching the process.
class EnvironmentVariables {
public:
    virtual ~EnvironmentVariables() = default;

    // The value of the variable; none when it is not set.
    virtual std::optional<std::string> get(const std::string& name) const = 0;
    // The user's home folder; none when there is none.
    virtual std::optional<std::filesystem::path> homeFolder() const = 0;

    // The trimmed value; none when it is not set or blank.
    std::optional<std::string> nonBlank(const std::string& name) const;

    // The variables of this process; the home folder as base::fs::homeFolder finds it.
    static std::shared_ptr<const EnvironmentVariables> process();
    // Exactly the given variables; the home folder is HOME (USERPROFILE on Windows) when it is set and not empty.
    static std::shared_ptr<const EnvironmentVariables> of(std::map<std::string, std::string> variables);
};

}  // namespace ostrel::platform::cli
