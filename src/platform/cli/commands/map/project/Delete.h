#pragma once

#include <string>

#include "platform/cli/commands/map/project/ProjectChange.h"

namespace ostrel::platform::cli::commands::map::project {

// "map project delete <project ZRI>" (hidden): asks the map-making service to delete a project, then checks the
// listing every 30 seconds until that project is deleted or no longer listed, its deletion failed, it reports no
// state or the time limit has passed.
class Delete final : public ProjectChange {
public:
    static constexpr int POLLING_INTERVAL_SECONDS = 30;

    Delete() : ProjectChange("deleted") {}
    std::string getDescription() const override { return "Deletes a map project"; }
    boost::json::object executeJson(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::map::project
