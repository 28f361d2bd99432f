#pragma once

#include <boost/json.hpp>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/aaa/project/management/ApiClient.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "zri/PrincipalEnum.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::api::service {
class ServiceInformationProvider;
}

namespace ostrel::platform::cli::commands::permission {

// "permission report <ZRI>": everything through which a user, app, group or realm holds its permissions (roles,
// groups, policies, plans, the realm) as a tree, terse lines or JSON; with --project the permissions effective in
// one project, with --linkable-to those that can be linked to a project or to any project of a realm. A listing that
// fails is named in a warning on standard error, the JSON is marked "incomplete", and the run ends with a failure
// after the report is printed.
class PermissionReport final : public TextCommand {
public:
    static constexpr int PAD = 5;
    static constexpr const char* SIBLING_BEGIN_CHAR = "├";
    static constexpr const char* LAST_SIBLING_BEGIN_CHAR = "└";
    static constexpr const char* SIBLING_CONNECTOR_CHAR = "│";
    static constexpr const char* NODE_PREFIX = "── ";
    static constexpr const char* CHILD_PREFIX = "   ";
    static constexpr const char* NO_RESOURCE = "<no resource>";

    static constexpr const char* SERVICE_ID_WITH_SERVICE_ID_ALIAS =
        "Either --service-id or --service-id-alias can be specified";
    static constexpr const char* PROJECT_NOT_SUPPORTED_WITH_LINKABLE =
        "Either --project or --linkable-to can be specified";
    static constexpr const char* INVALID_LINKABLE_ZRI_MSG =
        "Invalid linkable-to ZRI: %s. Valid values are either realm or project ZRI.";
    static constexpr const char* INVALID_LINKABLE_MEMBER_ZRI_MSG =
        "Invalid ZRI: %s. Provide either User or App ZRI when using --linkable-to option.";

    // The column widths of the line layouts, raised by every row made in the run (also rows filtered out later).
    struct Widths {
        int maxActionsLength = 15;
        int maxResourceLength = 40;
    };

    // One permission.
    struct PermissionRow {
        std::optional<std::string> resource;
        std::optional<std::string> serviceId;
        std::optional<std::string> action;
        std::string effect;  // "allow", "deny" or "null"
        std::optional<std::string> id;
        std::optional<std::string> serviceAlias;

        // The coloured tree line and the terse line, without a line end.
        std::string toString(const Widths& widths, const ConsoleFormatHelper& format) const;
        std::string quiet(const Widths& widths) const;
    };

    // Service id to its alias (none: the service has no alias).
    using AliasCache = std::map<std::string, std::optional<std::string>>;
    // The alias of a service as the service catalogue answers it; a failed lookup gives no answer.
    using AliasLookup = std::function<std::optional<std::optional<std::string>>(const std::string& serviceId)>;
    using RowFilter = std::function<bool(const PermissionRow&)>;

    // A node: a row (leaf), or a title with children.
    struct Trie {
        std::optional<PermissionRow> leaf;
        std::optional<std::string> title;
        std::optional<std::vector<Trie>> children;

        static Trie leafOf(PermissionRow row);
        static Trie node(std::string title, std::vector<Trie> children = {});

        // Removes the rows the filter rejects and the inner nodes left without children, then (aliasOnly) puts the
        // aliases on the remaining rows; the node itself stays.
        void performInPlaceUpdate(const RowFilter& filter, AliasCache& cache, bool aliasOnly,
                                  const AliasLookup& lookup);
        static void replaceServiceIdWithServiceIdAlias(AliasCache& cache, PermissionRow& row,
                                                       const AliasLookup& lookup);
        // The rows below the node, breadth first; a leaf gives its own row.
        std::vector<PermissionRow> flatten() const;
    };

    PermissionReport();
    ~PermissionReport() override;
    std::string getDescription() const override {
        return "Displays list of permissions associated with a user, app, group, or realm";
    }
    std::string getExtendedHelp() const override;
    std::string executeVerbose(ExecutionContext& context) override;
    // The text chosen by executeVerbose.
    std::string formatVerboseAsQuiet(const std::string& text) override { return text; }

    // The options checked, the report gathered and filtered: the top-level nodes.
    std::vector<Trie> executeTrie(ExecutionContext& context);

    // The layouts.
    static std::vector<std::string> formattedTrie(const Trie& node, const std::string& prefix, bool isLast,
                                                  const Widths& widths, const ConsoleFormatHelper& format);
    static std::string format(const std::vector<Trie>& nodes, const std::string& header, const Widths& widths,
                              const ConsoleFormatHelper& format);
    static std::string formatQuiet(const std::vector<Trie>& nodes, const Widths& widths);
    static boost::json::object formatJson(std::vector<Trie> nodes);

    // The messages of the listings that failed in the last report, in order.
    const std::vector<std::string>& incompleteListings() const { return incomplete_; }
    const Widths& widths() const { return widths_; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    using QueryMap = aaa::project::management::QueryMap;
    // A listing whose failure is caught and warned of: what it lists ("permissions") and of whom, if of anyone.
    struct Caught {
        const char* listing;
        std::optional<std::string> subject;
    };

    // Report of an identity.
    std::vector<Trie> generateReport(ExecutionContext& context, const zri::ZRI& identity, zri::PrincipalEnum kind);
    std::vector<Trie> getEntityPermissionData(const std::string& realm, const std::string& member);
    std::vector<Trie> getEntityRoleData(const std::string& realm, const std::string& member);
    std::vector<Trie> getEntityGroupData(const std::string& realm, const std::string& member);
    std::vector<Trie> getEntityPolicyData(const std::string& realm, const std::string& member);
    std::vector<Trie> getEntityPlanData(const std::string& realm, const std::string& member);
    std::vector<Trie> getAllGroupData(const std::string& group);
    std::vector<Trie> getGroupPermissionData(const std::string& group);
    std::vector<Trie> getGroupRoleData(const std::string& group);
    std::vector<Trie> getGroupPolicyData(const std::string& group);
    Trie getAllRealmData(const std::string& realm);
    std::vector<Trie> getRealmPolicyData(const std::string& realm);
    std::vector<Trie> getRealmPlanData(const std::string& realm);
    std::vector<Trie> getRealmResourcePlanPolicyPermissions(const std::string& realm);
    Trie parseRole(const std::string& role);
    Trie fetchResourcePoliciesFromResourcePlan(const std::string& realm, const std::string& plan,
                                               const std::optional<std::string>& externalId);
    Trie fetchPermissionsFromResourcePolicy(const std::string& realm, const std::string& plan,
                                            const std::string& policy, const std::optional<std::string>& externalId);

    // Project and linkable reports.
    std::vector<Trie> generateReportForProject(ExecutionContext& context, const zri::ZRI& identity,
                                               zri::PrincipalEnum kind, const zri::ZRI& project);
    std::vector<Trie> generateLinkablePermissionReport(ExecutionContext& context, const zri::ZRI& identity,
                                                       zri::PrincipalEnum kind);
    Trie getAllRealmLinkableData(const std::string& realm);
    Trie getProjectLinkableData(const std::string& project, const std::string& member);
    // Every resource type (its resourceType, when it has one) handed to onType as its page is reached.
    void getResourceTypes(const std::function<void(const std::optional<std::string>&)>& onType);

    // Rows of permission records; each raises the widths.
    template <class Permission>
    Trie parsePermission(const Permission& permission);
    // Every page of a listing, each item handed to onItem as it is reached (its own listings run then). A failed
    // request of a caught listing ends it with a warning; other failures leave the report.
    template <class Page, class Request, class OnItem>
    void list(const Request& request, const std::optional<Caught>& caught, OnItem&& onItem);
    // The permissions of a listing as leaves.
    template <class Page, class Request>
    std::vector<Trie> leaves(const Request& request, const std::optional<Caught>& caught);
    // Each attached policy of a listing as a node over the permissions permissionsOf(policy ZRI, query) lists.
    template <class Request, class PermissionRequest>
    std::vector<Trie> policyNodes(const Request& request, const std::optional<Caught>& caught,
                                  const PermissionRequest& permissionsOf);
    // Each attached plan of a listing as a node over its policies, policiesOf(plan ZRI, query), each over its
    // permissions, permissionsOf(plan ZRI, policy ZRI, query).
    template <class Request, class PolicyRequest, class PermissionRequest>
    std::vector<Trie> planNodes(const Request& request, const Caught& caught, const PolicyRequest& policiesOf,
                                const PermissionRequest& permissionsOf);
    void warn(const Caught& caught, const std::string& status);
    // The query with the given key, when the value is set, percent-encoded.
    static QueryMap with(QueryMap query, const std::string& key, const std::optional<std::string>& value);
    // The service id alias resolved to its service id.
    std::string serviceIdOfAlias(const std::string& alias);
    AliasLookup aliasLookup();
    // The rows of the service id and action given, and (matchingResource) of the resource part given.
    RowFilter rowFilter(bool matchingResource) const;
    api::service::ServiceInformationProvider& serviceInformationProvider(ExecutionContext& context);

    // Options.
    std::vector<std::string> zri_;
    std::optional<std::string> serviceId_;
    std::optional<std::string> serviceIdAlias_;
    std::optional<std::string> matchAction_;
    std::optional<std::string> matchResource_;
    std::optional<std::string> project_;
    std::optional<std::string> linkable_;
    bool serviceIdAliasOnly_ = false;

    // State of one run.
    ExecutionContext* context_ = nullptr;
    std::unique_ptr<api::service::ServiceInformationProvider> serviceInformationProvider_;
    std::optional<apiclient::RestClient> realms_;
    std::optional<apiclient::RestClient> roles_;
    std::optional<apiclient::RestClient> groups_;
    std::optional<apiclient::RestClient> services_;
    std::optional<apiclient::RestClient> projectAccess_;
    std::string correlationId_;
    Widths widths_;
    std::vector<std::string> incomplete_;
};

}  // namespace ostrel::platform::cli::commands::permission
