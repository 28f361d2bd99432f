#include "platform/cli/commands/org/invitation/List.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "base/text/Text.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/RealmsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/org/OrgSupport.h"

namespace ostrel::platform::cli::commands::org::invitation {

using aaa::project::management::api::RealmsApi;

namespace {

std::string dateSentOf(const std::optional<std::int64_t>& createdTime) {
    if (!createdTime) return "";
    const std::string text =
        ::base::text::utcMillisText(std::chrono::system_clock::time_point(std::chrono::milliseconds(*createdTime)));
    return text.substr(0, text.size() - 1);  // without the zone suffix
}

}  // namespace

const Columns<InvitesOutput>& List::columns() const {
    static const Columns<InvitesOutput> columns = Columns<InvitesOutput>("invitations")
                                                      .column("name", "name", &InvitesOutput::name)
                                                      .column("email", "email", &InvitesOutput::email)
                                                      .column("date sent", "dateSent", &InvitesOutput::dateSent)
                                                      .quiet([](const InvitesOutput& row) { return row.zri; });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<InvitesOutput>& rows) {
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, RealmsApi>(context);
    const std::string realm = realmZri(context);
    std::vector<InvitesOutput> invitations;
    std::optional<std::string> pageToken;
    do {
        const auto page =
            RealmsApi::searchRealmMemberInvites(client, realm, std::nullopt, pageToken, std::nullopt, std::nullopt);
        if (!page) break;
        if (page->data) {
            for (const auto& invite : *page->data) {
                invitations.push_back({invite.zri.value_or(""), personName(invite.firstName, invite.lastName),
                                       invite.emailAddress.value_or(""), dateSentOf(invite.createdTime)});
            }
        }
        pageToken = page->pageToken;
    } while (pageToken);
    for (const auto& invitation : invitations) rows.add(invitation);
}

}  // namespace ostrel::platform::cli::commands::org::invitation
