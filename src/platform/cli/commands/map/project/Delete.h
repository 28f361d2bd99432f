#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::map::project {

// "map project delete <project ZRI>" (hidden): asks the map-making service to delete a project, then checks the
// listing every 30 seconds until that project is deleted or no longer listed, its deletion failed, it reports no
// state or the time limit has passed.
class Delete final : public JsonCommand {
public:
    static constexpr int POLLING_INTERVAL_SECONDS = 30;
    static constexpr std::int32_t DEFAULT_TIMEOUT_SECONDS = 86400;

    Delete() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Deletes a map project"; }
    bool hidden() const override { return true; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // "Map project <ZRI> has been deleted".
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The project's resource name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::int32_t timeout_ = DEFAULT_TIMEOUT_SECONDS;
};

}  // namespace ostrel::platform::cli::commands::map::project
