#include "platform/cli/EnvironmentVariables.h"

#include <utility>

#include "base/fs/UserFiles.h"
#include "base/fs/Utf8Path.h"
#include "base/sys/Environment.h"
#include "base/sys/Platform.h"
#include "base/text/Text.h"

namespace ostrel::platform::cli {

namespace {

class ProcessEnvironment final : public EnvironmentVariables {
public:
    std::optional<std::string> get(const std::string& name) const override { return base::sys::environmentValue(name); }
    std::optional<std::filesystem::path> homeFolder() const override { return base::fs::homeFolder(); }
};

class GivenEnvironment final : public EnvironmentVariables {
public:
    explicit GivenEnvironment(std::map<std::string, std::string> variables) : variables_(std::move(variables)) {}

    std::optional<std::string> get(const std::string& name) const override {
        auto found = variables_.find(name);
        if (found == variables_.end()) return std::nullopt;
        return found->second;
    }
    std::optional<std::filesystem::path> homeFolder() const override {
        auto home = get(base::sys::HOME_VARIABLE);
        if (!home || home->empty()) return std::nullopt;
        return base::fs::pathFromUtf8(*home);
    }

private:
    std::map<std::string, std::string> variables_;
};

}  // namespace

std::optional<std::string> EnvironmentVariables::nonBlank(const std::string& name) const {
    auto value = get(name);
    if (!value) return std::nullopt;
    return base::text::nonBlank(*value);
}

std::shared_ptr<const EnvironmentVariables> EnvironmentVariables::process() {
    return std::make_shared<ProcessEnvironment>();
}

std::shared_ptr<const EnvironmentVariables> EnvironmentVariables::of(std::map<std::string, std::string> variables) {
    return std::make_shared<GivenEnvironment>(std::move(variables));
}

}  // namespace ostrel::platform::cli
