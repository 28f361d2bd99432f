#include "platform/cli/commands/catalog/permission/PermissionCommandGroup.h"

#include <algorithm>

#include "base/text/Text.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/catalog/permission/Grant.h"
#include "platform/cli/commands/catalog/permission/List.h"
#include "platform/cli/commands/catalog/permission/Revoke.h"

namespace ostrel::platform::cli::commands::catalog::permission {

PermissionCommandGroup::PermissionCommandGroup()
    : TableGroup("Manages permissions of a catalog",
                 {{"grant", child<Grant>}, {"revoke", child<Revoke>}, {"list", child<List, DEFAULT_LIST_LIMIT>}}) {}

apiclient::RestClient PermissionCommandGroup::buildGrantsApi(ExecutionContext& context) {
    return apiclient::restClient<apiclient::GroupManagementClientFactory, aaa::group::management::api::GrantsApi>(
        context);
}

apiclient::RestClient PermissionCommandGroup::buildShareApi(ExecutionContext& context) {
    return apiclient::restClient<apiclient::ShareClientFactory, share::api::AuthorizationShareApi>(context);
}

std::string PermissionCommandGroup::shortWord(auth::Action action) {
    std::string word(auth::toString(action));
    const std::string resource = "Resource";
    for (auto at = word.find(resource); at != std::string::npos; at = word.find(resource))
        word.erase(at, resource.size());
    return word;
}

std::string PermissionCommandGroup::getCommaSeparatedActions(const std::vector<auth::Action>& actions,
                                                             std::initializer_list<auth::Action> excluded) {
    std::vector<std::string> words;
    for (const auto action : actions) {
        if (std::find(excluded.begin(), excluded.end(), action) != excluded.end()) continue;
        words.push_back(shortWord(action));
    }
    return base::text::join(words, ", ");
}

}  // namespace ostrel::platform::cli::commands::catalog::permission
