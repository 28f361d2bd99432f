#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"
#include "platform/cli/commands/Unscoped.h"

namespace ostrel::platform::cli::apiclient {
class RestClient;
}

namespace ostrel::platform::cli::commands::project {

// "project update <project ZRI>": changes the name and description, then the settings; only what is given is sent.
class Update final : public Unscoped<TextCommand> {
public:
    using ScopeAccessEnum = aaa::project::management::model::ProjectSettings::ScopeAccessEnum;

    std::string getDescription() const override { return "Changes name or description of a project"; }
    std::string executeVerbose(ExecutionContext& context) override;
    std::string formatVerboseAsQuiet(const std::string&) override { return ""; }
    // PATCHes the project with the given name and description (always), then its settings with the given scope
    // access and default policies (only when one of them is given).
    void updateProject(const apiclient::RestClient& api, const std::string& project) const;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<ScopeAccessEnum> scopeAccess_;
    // Empty when not given: a given option always holds a value, the empty text included.
    std::vector<std::string> defaultNewMemberPolicies_;
};

}  // namespace ostrel::platform::cli::commands::project
