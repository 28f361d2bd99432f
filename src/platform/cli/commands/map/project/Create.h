#pragma once

#include <optional>
#include <set>
#include <string>

#include "platform/cli/commands/map/project/ProjectChange.h"

namespace ostrel::platform::cli::commands::map::project {

// "map project create <project name>" (hidden): asks the map-making service to set a project up, then checks the
// listed status of that project every 10 seconds until it is ready, it failed, it reports no state or the time
// limit has passed.
class Create final : public ProjectChange {
public:
    static constexpr int POLLING_INTERVAL_SECONDS = 10;

    Create() : ProjectChange("created") {}
    std::string getDescription() const override { return "Creates a map project"; }
    boost::json::object executeJson(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string baseMapSource_;
    std::string projectDescription_;
    std::set<std::string> billingTags_;
    std::set<std::string> tags_;
    std::string baseMapZri_;
    std::optional<std::string> configPath_;
    std::optional<std::string> profiles_;
};

}  // namespace ostrel::platform::cli::commands::map::project
