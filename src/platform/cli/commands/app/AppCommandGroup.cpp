#include "platform/cli/commands/app/AppCommandGroup.h"

#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/aaa/authentication/api/ApplicationManagementApi.h"
#include "platform/cli/commands/app/Create.h"
#include "platform/cli/commands/app/Delete.h"
#include "platform/cli/commands/app/List.h"
#include "platform/cli/commands/app/Show.h"
#include "platform/cli/commands/app/Update.h"
#include "platform/cli/commands/app/domain/DomainCommandGroup.h"
#include "platform/cli/commands/app/key/KeyCommandGroup.h"
#include "platform/cli/commands/app/manager/ManagerCommandGroup.h"
#include "platform/cli/commands/app/scope/ScopeCommandGroup.h"

namespace ostrel::platform::cli::commands::app {

using aaa::authentication::api::ApplicationManagementApi;

CommandMap AppCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["update"] = std::make_unique<Update>();
    children["delete"] = std::make_unique<Delete>();
    children["show"] = std::make_unique<Show>();
    children["list"] = std::make_unique<List>();
    children["manager"] = std::make_unique<manager::ManagerCommandGroup>();
    children["key"] = std::make_unique<key::KeyCommandGroup>();
    children["scope"] = std::make_unique<scope::ScopeCommandGroup>();
    children["domain"] = std::make_unique<domain::DomainCommandGroup>();
    return children;
}

apiclient::RestClient AppCommandGroup::buildApplicationManagementApi(ExecutionContext& context) {
    return apiclient::restClient<apiclient::AuthenticationClientFactory, ApplicationManagementApi>(context);
}

apiclient::RestClient AppCommandGroup::buildTrustedDomainManagementApi(ExecutionContext& context) {
    return apiclient::restClient<apiclient::AuthenticationClientFactory,
                                 aaa::authentication::api::TrustedDomainManagementApi>(context);
}

}  // namespace ostrel::platform::cli::commands::app
