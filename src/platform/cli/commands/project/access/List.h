#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::project::access {

// "project access list <project ZRI> [--policy P] [--limit N]": the members of the project, or those with the policy
// attached; at most --limit of them.
class List final : public JsonCommand {
public:
    static constexpr std::int32_t LIMIT = 500;

    List() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override {
        return "Lists all users, apps, and groups that have access to a project";
    }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The members' resource names, one a line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> policy_;
    std::int32_t limit_ = LIMIT;
};

}  // namespace ostrel::platform::cli::commands::project::access
