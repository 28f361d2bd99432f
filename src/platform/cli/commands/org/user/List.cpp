/*
 * Fetches the realm's users page by page, flattens each member record into a UserOutput of plain
 * texts, and describes the columns those rows are shown in. listRows collects the data and
 * columns() chooses the layout; the two meet only in the UserOutput type. The layout choice rests
 * on csv_, which prepare() sets from the requested output format, so prepare() has to run before
 * columns() is asked; until then csv_ is false and the table layout is returned.
 */
#include "platform/cli/commands/org/user/List.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/RealmMemberApi.h"
#include "platform/cli/apiclient/PageSpliterator.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/org/OrgSupport.h"

namespace ostrel::platform::cli::commands::org::user {

using aaa::project::management::api::RealmMemberApi;
using aaa::project::management::model::RealmMemberInfo;
using aaa::project::management::model::RealmMemberPageWToken;

namespace {

// First and last name joined by a blank; a missing part is left out.
std::string fullNameOf(const RealmMemberInfo& info) {
    // Presence is tested, not emptiness: a first name that is present but empty, with the last
    // name "Roe", gives " Roe" with its leading blank.
    if (info.firstname && info.lastname) return *info.firstname + " " + *info.lastname;
    return info.firstname.value_or(info.lastname.value_or(""));
}

// The distinct role names in the order first seen, joined by ", ".
std::string rolesOf(const RealmMemberInfo& info) {
    // A linear search in a vector keeps the order of first sight, which a sorted set would lose:
    // "dev", "admin", "dev" becomes "dev, admin".
    std::vector<std::string> distinct;
    for (const auto& role : info.roles.value_or(std::vector<std::string>{})) {
        if (std::find(distinct.begin(), distinct.end(), role) == distinct.end()) distinct.push_back(role);
    }
    std::string out;
    for (const auto& role : distinct) out += (out.empty() ? "" : ", ") + role;
    return out;
}

}  // namespace

UserOutput UserOutput::of(const RealmMemberInfo& info) {
    // Filled by position, so this order must follow the field order of UserOutput; two swapped
    // texts would still compile. Missing texts become "", while the state stays optional.
    return {info.userId.value_or(""),
            info.userZri.value_or(""),
            fullNameOf(info),
            info.email.value_or(""),
            info.state,
            rolesOf(info)};
}

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
}

void List::prepare(ExecutionContext& context) {
    csv_ = renderedFormat(outputFormatIn(context)) == OutputFormat::CSV;
}

const Columns<UserOutput>& List::columns() const {
    // Both layouts are static because a reference is returned; they are built on the first call
    // and shared by later ones, so nothing specific to one run may go into them.
    static const Columns<UserOutput> verbose = Columns<UserOutput>("users")
                                                   .tableSeparator('|')
                                                   .column(HEADER_USER_ID, "userId", &UserOutput::userId)
                                                   .column(HEADER_NAME, "fullName", &UserOutput::fullName)
                                                   .column(HEADER_EMAIL, "email", &UserOutput::email)
                                                   .column(HEADER_ORG_ROLES, "roles", &UserOutput::roles)
                                                   .maxWidth(50)
                                                   .quiet([](const UserOutput& row) { return row.userZri; });
    // Unlike the table, this layout adds the account state and sets no maximum width.
    static const Columns<UserOutput> csv = Columns<UserOutput>("users")
                                               .column(HEADER_USER_ID, "userId", &UserOutput::userId)
                                               .column(HEADER_NAME, "fullName", &UserOutput::fullName)
                                               .column(HEADER_EMAIL, "email", &UserOutput::email)
                                               .column(HEADER_ORG_ROLES, "roles", &UserOutput::roles)
                                               .column(HEADER_ACCOUNT_STATE, "state", &UserOutput::state)
                                               .quiet([](const UserOutput& row) { return row.userZri; });
    return csv_ ? csv : verbose;
}

void List::listRows(ExecutionContext& context, RowWriter<UserOutput>& rows) {
    const auto members = apiclient::restClient<apiclient::ProjectsClientFactory, RealmMemberApi>(context);
    const std::string realm = realmZri(context);
    auto pages =
        apiclient::PageSpliterator<RealmMemberPageWToken>::from([&](const std::map<std::string, std::string>& token) {
            // The page token is copied because it arrives as const; the user filter is added to it
            // in every page request, not just the first.
            auto query = token;
            query["entityType"] = "user";
            return RealmMemberApi::getRealmUsers.withQuery(members, realm, query);
        });
    // Every page is read before the first row is written.
    std::vector<UserOutput> users;
    for (const auto& page : pages.toList()) {
        for (const auto& member : page.data.value_or(std::vector<aaa::project::management::model::RealmMember>{})) {
            // A member without info yields no row, and a page without data adds nothing. As rows
            // are handed over after the loop, a failing page request leaves no partial listing.
            if (member.info) users.push_back(UserOutput::of(*member.info));
        }
    }
    rows.addAll(users);
}

}  // namespace ostrel::platform::cli::commands::org::user
