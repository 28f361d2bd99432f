#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ostrel::platform::cli {

// Checks, while a command runs, how many of several registered options were given.
class AllParametersValidator {
public:
    // A text value; absent (none) or empty counts as absent.
    AllParametersValidator& withParameter(const std::string& name, const std::optional<std::string>& value);
    AllParametersValidator& withParameter(const std::string& name, const std::string& value) {
        return withParameter(name, std::optional<std::string>(value));
    }
    AllParametersValidator& withParameter(const std::string& name, const char* value) {
        return withParameter(name, value == nullptr ? std::nullopt : std::optional<std::string>(value));
    }
    // A collection; absent or empty counts as absent.
    template <typename T>
    AllParametersValidator& withParameter(const std::string& name, const std::optional<std::vector<T>>& value) {
        return add(name, value.has_value() && !value->empty());
    }
    template <typename T>
    AllParametersValidator& withParameter(const std::string& name, const std::vector<T>& value) {
        return add(name, !value.empty());
    }
    // Any other value; absent counts as absent.
    template <typename T>
    AllParametersValidator& withParameter(const std::string& name, const std::optional<T>& value) {
        return add(name, value.has_value());
    }

    // Fails (ParameterException) when none is present: prefix + "At least one of " + names + " must be provided".
    void validateAtLeastOnePresent(const std::optional<std::string>& prefix = std::nullopt) const;
    // Succeeds when exactly one is present; with two or more fails with prefix + "Only one of " + names +
    // " is allowed", with none with prefix + "One of " + names + " must be provided".
    void validateOnlyOnePresent(const std::optional<std::string>& prefix = std::nullopt) const;

private:
    AllParametersValidator& add(const std::string& name, bool present);
    std::size_t checkedCount() const;
    std::string names() const;

    std::vector<std::pair<std::string, bool>> parameters_;
};

}  // namespace ostrel::platform::cli
