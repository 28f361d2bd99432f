#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/commands/OneParameter.h"

namespace ostrel::platform::cli::commands::project {

// "project delete <project ZRI>": deletes the project. A project whose resources are artifacts only (no catalog,
// schema or pipeline) first has the artifacts it is home to deleted, in its own scope, then a wait lets the
// service's index catch up.
class Delete final : public OneParameter<TextCommand> {
public:
    using Resource = aaa::project::management::model::ResourceInProjectResponse;
    static constexpr std::chrono::milliseconds PROJECT_RESOURCES_INDEX_UPDATE_WAIT_MS{2000};

    Delete() : OneParameter({.scope = ScopeFeature::NULL_SCOPE}, "project ZRI") {}
    std::string getDescription() const override { return "Deletes a project"; }
    std::string getExtendedHelp() const override;
    std::string executeVerbose(ExecutionContext& context) override;
    std::string formatVerboseAsQuiet(const std::string&) override { return ""; }

    // Whether a resource's type is one of the types (exact comparison).
    static bool projectResourcesContainTypes(const std::vector<Resource>& resources,
                                             std::initializer_list<std::string_view> types);
    // The artifacts of the listing that the project is home to, in listed order.
    static std::vector<std::string> homeArtifacts(const std::vector<Resource>& resources);
};

}  // namespace ostrel::platform::cli::commands::project
