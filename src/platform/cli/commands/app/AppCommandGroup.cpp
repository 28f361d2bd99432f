#include "platform/cli/commands/app/AppCommandGroup.h"

#include "platform/cli/aaa/authentication/api/ApplicationManagementApi.h"
#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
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

AppCommandGroup::AppCommandGroup()
    : TableGroup("Manages apps", {{"create", child<Create>},
                                  {"update", child<Update>},
                                  {"delete", child<Delete>},
                                  {"show", child<Show>},
                                  {"list", child<List>},
                                  {"manager", child<manager::ManagerCommandGroup>},
                                  {"key", child<key::KeyCommandGroup>},
                                  {"scope", child<scope::ScopeCommandGroup>},
                                  {"domain", child<domain::DomainCommandGroup>}}) {}

apiclient::RestClient AppCommandGroup::buildApplicationManagementApi(ExecutionContext& context) {
    return apiclient::restClient<apiclient::AuthenticationClientFactory, ApplicationManagementApi>(context);
}

apiclient::RestClient AppCommandGroup::buildTrustedDomainManagementApi(ExecutionContext& context) {
    return apiclient::restClient<apiclient::AuthenticationClientFactory,
                                 aaa::authentication::api::TrustedDomainManagementApi>(context);
}

}  // namespace ostrel::platform::cli::commands::app
