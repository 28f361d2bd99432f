// The report of an identity: its own permissions, roles, groups, policies and plans, and those of its realm.

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/GroupsApi.h"
#include "platform/cli/aaa/project/management/api/RealmsApi.h"
#include "platform/cli/aaa/project/management/api/RolesApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/permission/PermissionReportListing.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/UUIDUtil.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::permission {

namespace model = aaa::project::management::model;
using aaa::project::management::api::GroupsApi;
using aaa::project::management::api::RealmsApi;
using aaa::project::management::api::RolesApi;

template <class Request, class PermissionRequest>
std::vector<PermissionReport::Trie> PermissionReport::policyNodes(const Request& request,
                                                                  const std::optional<Caught>& caught,
                                                                  const PermissionRequest& permissionsOf) {
    std::vector<Trie> nodes;
    list<model::AttachedUnscopedPolicyPageWithToken>(request, caught, [&](const model::AttachedUnscopedPolicy& policy) {
        const std::string zri = policy.zri.value_or("");
        nodes.push_back(Trie::node(zri, leaves<model::PermissionPageWithToken>(
                                            [&](const QueryMap& query) { return permissionsOf(zri, query); },
                                            Caught{"permissions", zri})));
    });
    return nodes;
}

template <class Request, class PolicyRequest, class PermissionRequest>
std::vector<PermissionReport::Trie> PermissionReport::planNodes(const Request& request, const Caught& caught,
                                                                const PolicyRequest& policiesOf,
                                                                const PermissionRequest& permissionsOf) {
    std::vector<Trie> nodes;
    list<model::AttachedUnscopedPlanPageWithToken>(request, caught, [&](const model::AttachedUnscopedPlan& plan) {
        const std::string planZri = plan.zri.value_or("");
        nodes.push_back(Trie::node(
            planZri, policyNodes([&](const QueryMap& query) { return policiesOf(planZri, query); }, std::nullopt,
                                 [&](const std::string& policy, const QueryMap& query) {
                                     return permissionsOf(planZri, policy, query);
                                 })));
    });
    return nodes;
}

void PermissionReport::warn(const Caught& caught, const std::string& status) {
    std::string message = status + " response received while trying to get " + caught.listing +
                          (caught.subject ? " of " + *caught.subject : "") + ". Reported data will be incomplete!";
    if (context_) context_->console().printWarningToStderr(message);
    incomplete_.push_back(std::move(message));
}

PermissionReport::QueryMap PermissionReport::with(QueryMap query, const std::string& key,
                                                  const std::optional<std::string>& value) {
    if (value) query[key] = apiclient::encodeQueryValue(value).value_or("");
    return query;
}

std::vector<PermissionReport::Trie> PermissionReport::generateReport(ExecutionContext& context,
                                                                     const zri::ZRI& identity,
                                                                     zri::PrincipalEnum kind) {
    using zri::PrincipalEnum;
    realms_.emplace(apiclient::restClient<apiclient::ProjectsClientFactory, RealmsApi>(context));
    roles_.emplace(apiclient::restClient<apiclient::ProjectsClientFactory, RolesApi>(context));
    groups_.emplace(apiclient::restClient<apiclient::ProjectsClientFactory, GroupsApi>(context));
    correlationId_ = UUIDUtil::randomUUID();
    const std::string& member = zri_.at(0);
    if (kind == PrincipalEnum::REALM) return std::move(*getAllRealmData(member).children);
    if (kind != PrincipalEnum::USER && kind != PrincipalEnum::APP && kind != PrincipalEnum::GROUP) return {};

    const std::string realm =
        zri::ZriUtil::buildZRI(PrincipalEnum::REALM, context.getPartition(), identity.account(), identity.account())
            .toString();
    Trie realmNode = getAllRealmData(realm);
    std::vector<Trie> nodes;
    const auto append = [&nodes](std::vector<Trie> more) {
        for (auto& node : more) nodes.push_back(std::move(node));
    };
    if (kind == PrincipalEnum::GROUP) {
        append(getAllGroupData(member));
    } else {
        append(getEntityPermissionData(realm, member));
        append(getEntityRoleData(realm, member));
        append(getEntityGroupData(realm, member));
        if (kind == PrincipalEnum::APP) {
            append(getEntityPolicyData(realm, member));
            append(getEntityPlanData(realm, member));
        }
    }
    nodes.push_back(std::move(realmNode));
    return nodes;
}

std::vector<PermissionReport::Trie> PermissionReport::getEntityPermissionData(const std::string& realm,
                                                                              const std::string& member) {
    return leaves<model::PermissionPageWithToken>(
        [&](const QueryMap& query) {
            return RealmsApi::getEntityPermissions.withQuery(*realms_, realm, member,
                                                             with(query, "serviceId", serviceId_));
        },
        Caught{"permissions", member});
}

std::vector<PermissionReport::Trie> PermissionReport::getEntityRoleData(const std::string& realm,
                                                                        const std::string& member) {
    std::vector<Trie> nodes;
    list<model::RolePageWithToken>(
        [&](const QueryMap& query) {
            return RealmsApi::getEntityRoleAssignments.withQuery(*realms_, realm, member, query);
        },
        Caught{"roles", member}, [&](const model::Role& role) { nodes.push_back(parseRole(role.zri.value_or(""))); });
    return nodes;
}

PermissionReport::Trie PermissionReport::parseRole(const std::string& role) {
    return Trie::node(
        role, leaves<model::PermissionPageWToken>(
                  [&](const QueryMap& query) { return RolesApi::getRolePermissions.withQuery(*roles_, role, query); },
                  Caught{"permissions", role}));
}

std::vector<PermissionReport::Trie> PermissionReport::getEntityGroupData(const std::string& realm,
                                                                         const std::string& member) {
    std::vector<Trie> nodes;
    list<model::GroupPageWToken>(
        [&](const QueryMap& query) {
            return RealmsApi::getEntityGroupMembership.withQuery(*realms_, realm, member, query);
        },
        std::nullopt,
        [&](const model::Group& group) {
            const std::string zri = group.zri.value_or("");
            nodes.push_back(Trie::node(zri, getAllGroupData(zri)));
        });
    return nodes;
}

std::vector<PermissionReport::Trie> PermissionReport::getAllGroupData(const std::string& group) {
    std::vector<Trie> nodes = getGroupPermissionData(group);
    for (auto& node : getGroupRoleData(group)) nodes.push_back(std::move(node));
    for (auto& node : getGroupPolicyData(group)) nodes.push_back(std::move(node));
    return nodes;
}

std::vector<PermissionReport::Trie> PermissionReport::getGroupPermissionData(const std::string& group) {
    return leaves<model::PermissionPageWithToken>(
        [&](const QueryMap& query) {
            return GroupsApi::getGroupPermissions.withQuery(*groups_, group, with(query, "serviceId", serviceId_));
        },
        Caught{"permissions", group});
}

std::vector<PermissionReport::Trie> PermissionReport::getGroupRoleData(const std::string& group) {
    std::vector<Trie> nodes;
    list<model::RolePageWToken>(
        [&](const QueryMap& query) { return GroupsApi::getGroupRoles.withQuery(*groups_, group, query); },
        Caught{"roles", group}, [&](const model::Role& role) { nodes.push_back(parseRole(role.zri.value_or(""))); });
    return nodes;
}

std::vector<PermissionReport::Trie> PermissionReport::getGroupPolicyData(const std::string& group) {
    return policyNodes(
        [&](const QueryMap& query) {
            return GroupsApi::getGroupPolicies.withQuery(*groups_, group, correlationId_, query);
        },
        Caught{"policies", group},
        [&](const std::string& policy, const QueryMap& query) {
            return GroupsApi::getGroupPolicyPermissions.withQuery(*groups_, group, policy, correlationId_, query);
        });
}

std::vector<PermissionReport::Trie> PermissionReport::getEntityPolicyData(const std::string& realm,
                                                                          const std::string& member) {
    return policyNodes(
        [&](const QueryMap& query) {
            return RealmsApi::getEntityPolicies.withQuery(*realms_, realm, member, correlationId_, query);
        },
        Caught{"policies", member},
        [&](const std::string& policy, const QueryMap& query) {
            return RealmsApi::getEntityPolicyPermissions.withQuery(*realms_, realm, member, policy, correlationId_,
                                                                   query);
        });
}

std::vector<PermissionReport::Trie> PermissionReport::getEntityPlanData(const std::string& realm,
                                                                        const std::string& member) {
    return planNodes(
        [&](const QueryMap& query) {
            return RealmsApi::getEntityPlans.withQuery(*realms_, realm, member, correlationId_, query);
        },
        Caught{"plans", member},
        [&](const std::string& plan, const QueryMap& query) {
            return RealmsApi::getEntityPlanPolicies.withQuery(*realms_, realm, member, plan, correlationId_, query);
        },
        [&](const std::string& plan, const std::string& policy, const QueryMap& query) {
            return RealmsApi::getEntityPlanPolicyPermissions.withQuery(*realms_, realm, member, plan, policy,
                                                                       correlationId_, query);
        });
}

PermissionReport::Trie PermissionReport::getAllRealmData(const std::string& realm) {
    std::vector<Trie> children = getRealmPolicyData(realm);
    for (auto& node : getRealmPlanData(realm)) children.push_back(std::move(node));
    return Trie::node(realm, std::move(children));
}

std::vector<PermissionReport::Trie> PermissionReport::getRealmPolicyData(const std::string& realm) {
    return policyNodes(
        [&](const QueryMap& query) {
            return RealmsApi::getRealmPolicies.withQuery(*realms_, realm, correlationId_,
                                                         with(query, "serviceId", serviceId_));
        },
        Caught{"policies", realm},
        [&](const std::string& policy, const QueryMap& query) {
            return RealmsApi::getPolicyPermissions.withQuery(*realms_, realm, policy, correlationId_, query);
        });
}

std::vector<PermissionReport::Trie> PermissionReport::getRealmPlanData(const std::string& realm) {
    return planNodes(
        [&](const QueryMap& query) {
            return RealmsApi::getRealmPlans.withQuery(*realms_, realm, correlationId_,
                                                      with(query, "serviceId", serviceId_));
        },
        Caught{"plans", realm},
        [&](const std::string& plan, const QueryMap& query) {
            return RealmsApi::getRealmPlanPolicies.withQuery(*realms_, realm, plan, correlationId_, query);
        },
        [&](const std::string& plan, const std::string& policy, const QueryMap& query) {
            return RealmsApi::getRealmPlanPolicyPolicies.withQuery(*realms_, realm, plan, policy, correlationId_,
                                                                   query);
        });
}

std::vector<PermissionReport::Trie> PermissionReport::getRealmResourcePlanPolicyPermissions(const std::string& realm) {
    std::vector<Trie> nodes;
    list<model::AttachedResourcePlanPageWithToken>(
        [&](const QueryMap& query) {
            return RealmsApi::getRealmResourcePlans.withQuery(*realms_, realm, correlationId_, query);
        },
        Caught{"resource plans", realm},
        [&](const model::AttachedResourcePlan& plan) {
            nodes.push_back(fetchResourcePoliciesFromResourcePlan(realm, plan.zri.value_or(""), plan.externalId));
        });
    return nodes;
}

PermissionReport::Trie PermissionReport::fetchResourcePoliciesFromResourcePlan(
    const std::string& realm, const std::string& plan, const std::optional<std::string>& externalId) {
    std::vector<Trie> policies;
    list<model::AttachedResourcePolicyPageWithToken>(
        [&](const QueryMap& query) {
            return RealmsApi::getRealmResourcePlanResourcePolicies.withQuery(*realms_, realm, plan, correlationId_,
                                                                             with(query, "externalId", externalId));
        },
        Caught{"resource policies", realm},
        [&](const model::AttachedResourcePolicy& policy) {
            policies.push_back(fetchPermissionsFromResourcePolicy(realm, plan, policy.zri.value_or(""), externalId));
        });
    return Trie::node(plan, std::move(policies));
}

PermissionReport::Trie PermissionReport::fetchPermissionsFromResourcePolicy(
    const std::string& realm, const std::string& plan, const std::string& policy,
    const std::optional<std::string>& externalId) {
    return Trie::node(policy, leaves<model::PermissionWithSubresourcesPageWithToken>(
                                  [&](const QueryMap& query) {
                                      return RealmsApi::getRealmResourcePlanResourcePolicyPermissions.withQuery(
                                          *realms_, realm, plan, policy, correlationId_,
                                          with(query, "externalId", externalId));
                                  },
                                  Caught{"resource plan policy permissions", realm}));
}

}  // namespace ostrel::platform::cli::commands::permission
