#include "platform/cli/commands/app/domain/DomainCommandGroup.h"

#include "platform/cli/commands/app/domain/Add.h"
#include "platform/cli/commands/app/domain/Delete.h"
#include "platform/cli/commands/app/domain/List.h"
#include "platform/cli/commands/app/domain/Show.h"

namespace ostrel::platform::cli::commands::app::domain {

constexpr TableGroup::Child DOMAIN_CHILDREN[] = {
    {"add", childOf<Add>}, {"delete", childOf<Delete>}, {"show", childOf<Show>}, {"list", childOf<List>}};

DomainCommandGroup::DomainCommandGroup() : TableGroup("Manages trusted domains", DOMAIN_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::app::domain
