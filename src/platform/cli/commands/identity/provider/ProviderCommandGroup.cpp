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

constexpr TableGroup::Child PROVIDER_CHILDREN[] = {{"template", childOf<TemplateCommandGroup>},
                                                   {"metadata", childOf<MetadataCommandGroup>},
                                                   {"create", childOf<Create>},
                                                   {"update", childOf<Update>},
                                                   {"enable", childOf<Enable>},
                                                   {"disable", childOf<Disable>},
                                                   {"delete", childOf<Delete>},
                                                   {"list", childOf<List>},
                                                   {"show", childOf<Show>}};

ProviderCommandGroup::ProviderCommandGroup() : TableGroup("Manages SAML Identity Providers", PROVIDER_CHILDREN) {}

constexpr TableGroup::Child TEMPLATE_CHILDREN[] = {{"list", childOf<templates::List>}};

TemplateCommandGroup::TemplateCommandGroup()
    : TableGroup("Lists supported SAML identity provider templates", TEMPLATE_CHILDREN) {}

constexpr TableGroup::Child METADATA_CHILDREN[] = {{"validate", childOf<metadata::Validate>}};

MetadataCommandGroup::MetadataCommandGroup() : TableGroup("Manages metadata XML", METADATA_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::identity::provider
