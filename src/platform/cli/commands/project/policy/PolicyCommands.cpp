#include "platform/cli/commands/project/policy/PolicyCommands.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectAccessManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"
#include "platform/cli/config/ProjectPolicyParser.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/util/Wait.h"
#include "platform/cli/validators/IParameterValidator.h"
#include "platform/cli/validators/PathToFileValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::project::policy {

using aaa::project::management::api::ProjectAccessManagementApi;
using aaa::project::management::model::ProjectPolicyListResponse;
using config::ProjectPolicyParser;
using H = ConsoleFormatHelper;

namespace {

constexpr const char* CONFIG_DESCRIPTION =
    "The path to the configuration file to create/update the project policy with";

// "custom" or "ostrel-platform", letter case ignored.
class ProjectPolicyTypeValidator final : public IParameterValidator {
public:
    void validate(const std::string&, const std::string& value) const override {
        std::string lower = value;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "custom" || lower == "ostrel-platform") return;
        throw ParameterException("Unsupported project policy type: " + EchoedInput::of(value) + base::LINE_SEPARATOR +
                                 "Supported values are: custom, ostrel-platform");
    }
};

void declarePair(CommandOptions& options, std::vector<std::string>& params) {
    declareRequiredParameters(options, params, {"project ZRI", "policy ZRI"});
}

void declareProject(CommandOptions& options, std::vector<std::string>& params) {
    declareRequiredParameter(options, params, "project ZRI");
}

void declareConfig(CommandOptions& options, std::optional<std::string>& configPath) {
    options.option("--config", configPath)
        .required()
        .description(CONFIG_DESCRIPTION)
        .validateWith<PathToFileValidator>();
}

apiclient::RestClient clientOf(ExecutionContext& context) {
    return apiclient::restClient<apiclient::ProjectsClientFactory, ProjectAccessManagementApi>(context);
}

ProjectPolicyResponse answered(const std::optional<ProjectPolicyResponse>& policy) {
    return policy.value_or(ProjectPolicyResponse{});
}

std::string typeText(const std::optional<ProjectPolicyResponse::TypeEnum>& type) {
    return type ? std::string(base::text::enumText(*type)) : std::string();
}

// One row of the permission table.
struct PermissionRow {
    std::optional<std::string> resource;
    std::optional<std::string> resourceType;
    std::optional<std::vector<std::string>> allowedActions;
};

}  // namespace

std::string normalise(const std::string& zri) {
    return zri::ZRI::fromString(zri).toString();
}

void PolicyConfigCommand::declareOptions(CommandOptions& options) {
    if (update_) {
        declarePair(options, params_);
    } else {
        declareProject(options, params_);
    }
    declareConfig(options, configPath_);
}

ProjectPolicyResponse PolicyConfigCommand::executeRecord(ExecutionContext& context) {
    const auto client = clientOf(context);
    const std::string project = normalise(params_.at(0));
    if (!update_) {
        const auto body = ProjectPolicyParser::getProjectPolicyFromConfig(configPath_, context.input());
        return answered(ProjectAccessManagementApi::createProjectPolicy(client, project, body));
    }
    const std::string policy = normalise(params_.at(1));
    const auto body = ProjectPolicyParser::getProjectPolicyFromConfig(configPath_, context.input());
    return answered(ProjectAccessManagementApi::updateProjectPolicy(client, project, policy, body));
}

std::string PolicyConfigCommand::formatRecord(const ProjectPolicyResponse& policy, const ConsoleFormatHelper& format) {
    return "Policy " + format.formatZri(policy.zri.value_or("")) + " has been " + (update_ ? "updated" : "created") +
           " in project " + format.formatZri(params_.at(0));
}

void Show::declareOptions(CommandOptions& options) {
    declarePair(options, params_);
}

ProjectPolicyResponse Show::executeRecord(ExecutionContext& context) {
    const std::string project = normalise(params_.at(0));
    const std::string policy = normalise(params_.at(1));
    return answered(ProjectAccessManagementApi::getProjectPolicy(clientOf(context), project, policy));
}

std::string Show::formatRecord(const ProjectPolicyResponse& policy, const ConsoleFormatHelper& format) {
    const std::string ls = base::LINE_SEPARATOR;
    const auto label = [&](const char* text) { return format.bold(H::padRight(text, 25)); };
    std::string text = "Details of the project policy:" + ls;
    text += label("ID") + policy.id.value_or("") + ls;
    text += label("ZRI") + (policy.zri ? format.formatZri(*policy.zri) : std::string()) + ls;
    text += label("name") + policy.name.value_or("") + ls;
    text += label("description") + policy.description.value_or("-") + ls;
    text += label("type") + typeText(policy.type) + ls;
    if (!policy.permissions) throw std::runtime_error("Missing required key 'permissions'");

    std::vector<PermissionRow> rows;
    if (policy.nonZriPermissions) {
        for (const auto& p : *policy.nonZriPermissions)
            rows.push_back({std::nullopt, p.resourceType, p.allowedActions});
    } else {
        for (const auto& p : *policy.permissions) rows.push_back({p.resource, p.resourceType, p.allowedActions});
    }
    if (!rows.empty()) text += ls + "permissions";
    const int resourceWidth =
        std::max(13, H::getFieldLength(
                         rows, [](const PermissionRow& row) { return row.resource.value_or("").size(); }, 5));
    const int typeWidth = H::getFieldLength(
        rows, [](const PermissionRow& row) { return row.resourceType.value_or("type").size(); }, 5);
    text += ls + format.bold(H::padRight("resource", resourceWidth)) + format.bold(H::padRight("type", typeWidth)) +
            format.bold("allowed actions");
    for (const auto& row : rows) {
        text += ls + H::padRight(row.resource.value_or("-"), resourceWidth) +
                H::padRight(row.resourceType.value_or("-"), typeWidth);
        if (row.allowedActions) text += H::formatStringArray(*row.allowedActions);
    }
    return text;
}

void Delete::declareOptions(CommandOptions& options) {
    declarePair(options, params_);
    options.flag("--force", force_)
        .description("If set - forces the policy deletion and also deletes the policy attachments to identities");
}

std::string Delete::getExtendedHelp() const {
    return "Deletes a project policy" + std::string(base::LINE_SEPARATOR) +
           ConsoleFormatHelper(true).formatNoteMessage(
               "Deleting this project policy could negatively affect the workflow of all dependent users, apps\nIf "
               "there are attachments that are created in the Project policy, you would need to delete the "
               "attachments before deleting the Project policy");
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const std::string project = normalise(params_.at(0));
    const std::string policy = normalise(params_.at(1));
    const auto client = clientOf(context);
    const auto attached = ProjectAccessManagementApi::getAllProjectMembersWithAttachedPolicy(
        client, project, policy, std::nullopt, MAX_ATTACHMENTS_TO_POLICY_LIMIT, std::nullopt);
    const bool hasAttachments = attached && attached->items && !attached->items->empty();
    // A refused deletion is a failure: nothing was deleted.
    if (hasAttachments && !force_) {
        throw std::runtime_error(
            "Use qev project access list <project ZRI> command to know the identities attached with the policy before "
            "proceeding with delete policy operation");
    }
    ProjectAccessManagementApi::deleteProjectPolicy(client, project, policy);
    // The policy is deleted whether or not the wait for the attachment index runs its course.
    if (!hasAttachments) {
        Wait::sleep(context.clock(), POLICY_ATTACHMENTS_INDEX_UPDATE_WAIT_SECONDS,
                    Wait::OnInterrupt::goOn(context.console()));
    }
    const auto format = context.console().format();
    return "Policy " + format.formatZri(policy) + " has been deleted from project " + format.formatZri(project);
}

void List::declareOptions(CommandOptions& options) {
    declareProject(options, params_);
    options.option("--type", projectPolicyType_)
        .description("Specifies a type of the project policy to be listed")
        .validateWith<ProjectPolicyTypeValidator>();
    options.option("--limit", limit_)
        .description("Specifies the maximum number of project policies to be returned. Default is 100");
}

const Columns<ProjectPolicyResponse>& List::columns() const {
    static const Columns<ProjectPolicyResponse> columns =
        Columns<ProjectPolicyResponse>("policies")
            .column("ZRI", "zri",
                    [](const ProjectPolicyResponse& policy) { return ProjectCommandUtil::required(policy.zri, "zri"); })
            .fit(5)
            .style(zriStyle())
            .column("type", "type",
                    [](const ProjectPolicyResponse& policy) {
                        return std::string(::base::text::enumText(ProjectCommandUtil::required(policy.type, "type")));
                    })
            .boldEachTitle()
            .footer([](const ListingFrame& frame) -> std::vector<std::string> {
                return {"", ProjectCommandUtil::policyShowHint(frame.format)};
            })
            .rowJson([](const ProjectPolicyResponse& policy) -> boost::json::value {
                return JsonCommandBase::toJSON(policy);
            });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<ProjectPolicyResponse>& rows) {
    const std::string& project = params_.at(0);
    (void)zri::ZRI::fromString(project);
    const auto client = clientOf(context);
    rows.addAll(ProjectCommandUtil::collectItems<ProjectPolicyListResponse>(
        [&](const std::optional<std::string>& token) {
            return ProjectAccessManagementApi::getProjectPolicyList(client, project, std::nullopt, projectPolicyType_,
                                                                    std::nullopt, token);
        },
        static_cast<std::size_t>(std::max<std::int32_t>(limit_, 0))));
}

}  // namespace ostrel::platform::cli::commands::project::policy
