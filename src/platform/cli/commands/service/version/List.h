#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::service::version {

// "service version list <service ZRI>": the versions of a service, as {"serviceVersions": [...]}.
class List final : public JsonCommand {
public:
    static constexpr const char* SERVICE_VERSIONS_FIELD = "serviceVersions";
    static constexpr std::size_t SERVICE_ZRI_PARAMS_INDEX = 0;

    List() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Gets service versions list"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // The bold header (version 10, updated 30 wide, versionDescription), then one line per version.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The versions, one a line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::service::version
