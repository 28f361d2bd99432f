#include "platform/cli/commands/project/access/List.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectAccessManagementApi.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"
#include "platform/cli/commands/project/access/MemberData.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/ZriValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::project::access {

using aaa::project::management::api::ProjectAccessManagementApi;
using aaa::project::management::api::ProjectsApi;
using aaa::project::management::model::ProjectMemberListWithPageToken;

namespace {

std::vector<MemberData> membersOf(const boost::json::object& result) {
    std::vector<MemberData> members;
    if (const auto* list = result.if_contains("members"); list && list->is_array()) {
        for (const auto& member : list->as_array()) {
            members.push_back(MemberData::extract(member.is_object() ? member.as_object() : boost::json::object()));
        }
    }
    return members;
}

}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(params_).arity(1).required().placeholder("project ZRI").description("<project ZRI>");
    options.option("--policy", policy_)
        .description("Specifies the ZRI of the project policy")
        .validateWith<ZriValidator>();
    options.option("--limit", limit_)
        .description("Specifies the maximum number of users, apps, or groups returned, the default value is 500");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const std::string& project = params_.at(0);
    (void)zri::ZRI::fromString(project);
    if (limit_ < 0) {
        throw ParameterException("Parameter --limit must not be negative (found " + std::to_string(limit_) + ")");
    }
    const auto cap = static_cast<std::size_t>(limit_);
    std::vector<aaa::project::management::model::ProjectMember> members;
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
    boost::json::array array;
    for (const auto& member : members) array.emplace_back(toJSON(member));
    return {{"members", std::move(array)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    using H = ConsoleFormatHelper;
    const auto members = membersOf(result);
    std::string text = format.bold(H::padRight("type", 15)) + format.bold(H::padRight("ZRI", 99)) +
                       format.bold(H::padRight("ID", 45)) + format.bold("name");
    for (const auto& member : members) {
        text += base::LINE_SEPARATOR + H::padRight(member.type, 15) + format.formatZri(H::padRight(member.zri, 99)) +
                H::padRight(member.id, 45) + member.name;
    }
    if (members.empty()) return text;
    return text + base::LINE_SEPARATOR + base::LINE_SEPARATOR + "Use " +
           format.bold("qev project access show <project ZRI>") +
           " to display more information about the access details of an identity in a project";
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::string text;
    bool first = true;
    for (const auto& member : membersOf(result)) {
        if (!first) text += base::LINE_SEPARATOR;
        first = false;
        text += member.zri;
    }
    return text;
}

}  // namespace ostrel::platform::cli::commands::project::access
