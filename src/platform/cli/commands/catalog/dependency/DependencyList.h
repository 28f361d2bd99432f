#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::catalog::dependency {

// "catalog dependency list <catalog ZRI>": the dependencies of one version of a catalog (the latest unless
// --version names one), all of them or only the direct ones.
class DependencyList final : public JsonCommand {
public:
    explicit DependencyList(bool local = false) : JsonCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Lists all catalog dependencies for a specific version"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;
    ClientConfigurationMode getClientConfigurationMode() const override {
        return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
    }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::int64_t> version_;
    bool directOnly_ = false;
    bool local_ = false;
};

}  // namespace ostrel::platform::cli::commands::catalog::dependency
