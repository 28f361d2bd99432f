/*
 * Lists a group's members. listRows resolves the group and sends the optional type filter with the
 * request, so the rows that come back are passed on unfiltered; the column functions then read
 * each row's resource name, ID and name.
 */
#include "platform/cli/commands/group/member/List.h"

#include <map>
#include <memory>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/group/GroupPrincipals.h"
#include "platform/cli/commands/group/MemberColumns.h"

namespace ostrel::platform::cli::commands::group::member {

namespace {
constexpr const char* MEMBERS = "members";
constexpr int ZRI_WIDTH = 95;
constexpr int ID_WIDTH = 53;

namespace model = aaa::group::management::model;
using model::GroupMember;

// An app's client ID, an invitation's ID, else a user's ID.
std::string idOf(const model::GroupMemberInfo& info) {
    // The first ID present wins, so userId is required only when both the client ID and the
    // invitation ID are absent.
    if (info.clientId) return *info.clientId;
    if (info.inviteId) return *info.inviteId;
    return requiredField(info.userId, "userId");
}

// An app's name, else the person's "first last".
std::string nameOf(const model::GroupMemberInfo& info) {
    if (info.clientId) return requiredField(info.name, "name");
    // With only a first name the result ends in a space; with neither part it is a single space.
    return info.firstname.value_or("") + " " + info.lastname.value_or("");
}

}  // namespace

const Columns<GroupMember>& List::columns() const {
    // Created once and then reused, which works because the functions capture nothing.
    static const Columns<GroupMember> columns = memberColumns<GroupMember>(
        MEMBERS, ZRI_WIDTH, ID_WIDTH, [](const GroupMember& row) { return requiredField(row.memberZri, "memberZri"); },
        [](const GroupMember& row) { return idOf(requiredField(row.info, "info")); },
        [](const GroupMember& row) { return nameOf(requiredField(row.info, "info")); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<GroupMember>& rows) {
    const GroupPrincipals principals(context, params_.at(0));
    const auto client = apiclient::restClient<apiclient::GroupManagementClientFactory, api::GroupApi>(context);
    std::map<std::string, std::string> query;
    // For APP the query holds entityType=app; without --type the map stays empty and no filter is
    // sent.
    if (type_) query["entityType"] = toString(*type_);
    const auto page = api::GroupApi::getGroupMembers.withQuery(client, principals.groupZri(), query);
    // A missing page or missing data yields an empty listing.
    if (page && page->data) rows.addAll(*page->data);
}

}  // namespace ostrel::platform::cli::commands::group::member
