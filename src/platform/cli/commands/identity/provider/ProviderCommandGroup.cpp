#include "platform/cli/commands/identity/provider/ProviderCommandGroup.h"

#include <memory>

#include "platform/cli/commands/identity/provider/Create.h"
#include "platform/cli/commands/identity/provider/List.h"
#include "platform/cli/commands/identity/provider/ProviderStateCommand.h"
#include "platform/cli/commands/identity/provider/Show.h"
#include "platform/cli/commands/identity/provider/Update.h"
#include "platform/cli/commands/identity/provider/metadata/Validate.h"
#include "platform/cli/commands/identity/provider/template/List.h"

namespace ostrel::platform::cli::commands::identity::provider {

ProviderCommandGroup::ProviderCommandGroup()
    : TableGroup("Manages SAML Identity Providers", {{"template", child<TemplateCommandGroup>},
                                                     {"metadata", child<MetadataCommandGroup>},
                                                     {"create", child<Create>},
                                                     {"update", child<Update>},
                                                     {"enable", child<Enable>},
                                                     {"disable", child<Disable>},
                                                     {"delete", child<Delete>},
                                                     {"list", child<List>},
                                                     {"show", child<Show>}}) {}

TemplateCommandGroup::TemplateCommandGroup()
    : TableGroup("Lists supported SAML identity provider templates", {{"list", child<templates::List>}}) {}

MetadataCommandGroup::MetadataCommandGroup()
    : TableGroup("Manages metadata XML", {{"validate", child<metadata::Validate>}}) {}

}  // namespace ostrel::platform::cli::commands::identity::provider
