#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"

namespace ostrel::platform::cli::commands::project {

// "project create <project ID> <project name>": creates the project, then (unless told not to) makes the signed-in
// user a member of it.
class Create final : public JsonRecordCommand<aaa::project::management::model::ProjectResponse> {
public:
    using ProjectResponse = aaa::project::management::model::ProjectResponse;
    static constexpr const char* SHARE_FAILURE_WARNING =
        "The created project was not shared with the associated user account";
    // The wait between the creation and the membership request.
    static constexpr int SHARE_WAIT_SECONDS = 10;

    Create() : JsonRecordCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Creates a project"; }
    ProjectResponse executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const ProjectResponse& project) const override { return toJSON(project); }
    std::string formatRecord(const ProjectResponse& project, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const ProjectResponse& project) override { return project.zri.value_or(""); }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::string description_;
    bool skipSharingWithUser_ = false;
};

}  // namespace ostrel::platform::cli::commands::project
