#include "platform/cli/commands/project/access/List.h"

#include <vector>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/api/ProjectAccessManagementApi.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/LimitOption.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"
#include "platform/cli/commands/project/access/MemberData.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/ZriValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::project::access {

using aaa::project::management::api::ProjectAccessManagementApi;
using aaa::project::management::api::ProjectsApi;
using aaa::project::management::model::ProjectMemberListWithPageToken;

using aaa::project::management::model::ProjectMember;

void List::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "project ZRI");
    options.option("--policy", policy_)
        .description("Specifies the ZRI of the project policy")
        .validateWith<ZriValidator>();
    declareLimit(options, limit_, "users, apps, or groups returned", 500);
}

const Columns<ProjectMember>& List::columns() const {
    static const Columns<ProjectMember> columns =
        Columns<ProjectMember>("members")
            .column("type", "type", [](const ProjectMember& member) { return MemberData::extract(member).type; })
            .widthUnspaced(15)
            .column("ZRI", "zri", [](const ProjectMember& member) { return MemberData::extract(member).zri; })
            .widthUnspaced(99)
            .style(zriStyle())
            .quietId()
            .column("ID", "id", [](const ProjectMember& member) { return MemberData::extract(member).id; })
            .widthUnspaced(45)
            .column("name", "name", [](const ProjectMember& member) { return MemberData::extract(member).name; })
            .boldEachTitle()
            .footer([](const ListingFrame& frame) -> std::vector<std::string> {
                return {"", hintLine(frame.format, "qev project access show <project ZRI>",
                                     "to display more information about the access details of an identity in a "
                                     "project")};
            })
            .rowJson([](const ProjectMember& member) -> boost::json::value { return JsonCommandBase::toJSON(member); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<ProjectMember>& rows) {
    const std::string& project = params_.at(0);
    (void)zri::ZRI::fromString(project);
    if (limit_ < 0) {
        throw ParameterException("Parameter --limit must not be negative (found " + std::to_string(limit_) + ")");
    }
    const auto cap = static_cast<std::size_t>(limit_);
    std::vector<ProjectMember> members;
    if (policy_) {
        (void)zri::ZRI::fromString(*policy_);
        const auto client =
            apiclient::restClient<apiclient::ProjectsClientFactory, ProjectAccessManagementApi>(context);
        members = ProjectCommandUtil::collectItems<ProjectMemberListWithPageToken>(
            [&](const std::optional<std::string>& token) {
                return ProjectAccessManagementApi::getAllProjectMembersWithAttachedPolicy(
                    client, project, *policy_, std::nullopt, std::nullopt, token);
            },
            cap);
    } else {
        const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectsApi>(context);
        members = ProjectCommandUtil::collectItems<ProjectMemberListWithPageToken>(
            [&](const std::optional<std::string>& token) {
                return ProjectsApi::listProjectMembers(client, project, std::nullopt, token);
            },
            cap);
    }
    rows.addAll(members);
}

}  // namespace ostrel::platform::cli::commands::project::access
