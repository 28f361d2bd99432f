#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::map::project {

// "map project create <project name>" (hidden): asks the map-making service to set a project up, then checks the
// listed status of that project every 10 seconds until it is ready, it failed, it reports no state or the time
// limit has passed.
class Create final : public JsonCommand {
public:
    static constexpr int POLLING_INTERVAL_SECONDS = 10;
    static constexpr std::int32_t DEFAULT_TIMEOUT_SECONDS = 86400;

    Create() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Creates a map project"; }
    bool hidden() const override { return true; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // "Map project <ZRI> has been created".
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The project's resource name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::string baseMapSource_;
    std::string projectDescription_;
    std::set<std::string> billingTags_;
    std::set<std::string> tags_;
    std::string baseMapZri_;
    std::optional<std::string> configPath_;
    std::optional<std::string> profiles_;
    std::int32_t timeout_ = DEFAULT_TIMEOUT_SECONDS;
};

}  // namespace ostrel::platform::cli::commands::map::project
