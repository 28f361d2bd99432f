#include "platform/cli/commands/app/domain/DomainCommandGroup.h"

#include "platform/cli/commands/app/domain/AddDeleteBase.h"
#include "platform/cli/commands/app/domain/List.h"
#include "platform/cli/commands/app/domain/Show.h"

namespace ostrel::platform::cli::commands::app::domain {

DomainCommandGroup::DomainCommandGroup()
    : TableGroup("Manages trusted domains", {{"add", child<AddDeleteBase, false>},
                                             {"delete", child<AddDeleteBase, true>},
                                             {"show", child<Show>},
                                             {"list", child<List>}}) {}

}  // namespace ostrel::platform::cli::commands::app::domain
