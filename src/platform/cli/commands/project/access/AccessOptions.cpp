#include "platform/cli/commands/project/access/AccessOptions.h"

#include <utility>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/selfservice/Realm.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/PrincipalOptions.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/validators/AllParametersValidator.h"
#include "platform/cli/validators/ParameterValueNotSupportedValidator.h"
#include "platform/cli/validators/ZriValidator.h"
#include "zri/ZRI.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::project::access {

using aaa::project::management::model::AttachedPolicies;
using aaa::project::management::model::AttachedPolicy;

namespace {

bool given(const std::vector<std::string>& values) {
    return !values.empty();
}

}  // namespace

void AccessOptions::declare(CommandOptions& options, const Descriptions& descriptions) {
    declareRequiredParameter(options, params, "project ZRI");
    declareIdList(options, "--user", users, descriptions.user);
    declareIdList(options, "--app", apps, descriptions.app);
    declareIdList(options, "--group", groups, descriptions.group);
    options.option("--policy", policies)
        .variableArity()
        .noSplit()
        .description(descriptions.policy)
        .validateWith<ZriValidator>()
        .validateWith<ParameterValueNotSupportedValidator>();
    options.flag("--project", project).description(descriptions.project);
}

AccessOptions::Mode AccessOptions::check() const {
    (void)zri::ZRI::fromString(projectZri());
    if (!project) {
        AllParametersValidator()
            .withParameter("--user", users)
            .withParameter("--app", apps)
            .withParameter("--group", groups)
            .withParameter("--project", std::optional<std::string>())
            .validateAtLeastOnePresent();
        return given(policies) ? Mode::MEMBER_POLICIES : Mode::MEMBERSHIP;
    }
    if (given(users) || given(apps) || given(groups)) {
        throw ParameterException("The --project option cannot be used with --user, --app or --group");
    }
    if (!given(policies))
        throw ParameterException("The --project option requires at least one --policy to be specified");
    return Mode::PROJECT_POLICIES;
}

std::vector<AccessOptions::Identity> AccessOptions::identities() const {
    std::vector<Identity> all;
    const auto add = [&](zri::PrincipalEnum kind, const std::vector<std::string>& ids) {
        for (const auto& id : ids) all.push_back({kind, id});
    };
    add(zri::PrincipalEnum::USER, users);
    add(zri::PrincipalEnum::APP, apps);
    add(zri::PrincipalEnum::GROUP, groups);
    return all;
}

AttachedPolicies AccessOptions::attachedPolicies() const {
    AttachedPolicies body;
    body.policies.emplace();
    for (const auto& policy : policies) {
        AttachedPolicy attached;
        attached.policy = policy;
        body.policies->push_back(attached);
    }
    return body;
}

std::string AccessOptions::policyList(const ConsoleFormatHelper& format) const {
    std::string text;
    for (const auto& policy : policies) {
        if (!text.empty()) text += ", ";
        text += format.formatZri(policy);
    }
    return text;
}

std::string AccessOptions::memberZri(ExecutionContext& context, const Identity& identity) {
    const std::string realm = aaa::selfservice::realmOf(context);
    return zri::ZriUtil::buildZRI(identity.kind, context.getPartition(), realm, identity.id).toString();
}

std::string AccessOptions::typeWord(zri::PrincipalEnum kind) {
    using K = zri::PrincipalEnum;
    static constexpr std::pair<K, const char*> words[] = {
        {K::USER, "User"}, {K::APP, "Application"}, {K::GROUP, "Group"}, {K::REALM, "Realm"}};
    for (const auto& [principal, word] : words) {
        if (principal == kind) return word;
    }
    return "-";
}

}  // namespace ostrel::platform::cli::commands::project::access
