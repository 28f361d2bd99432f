#include "platform/cli/commands/permission/access/filter/FilterCommandGroup.h"

#include "platform/cli/commands/permission/access/filter/List.h"
#include "platform/cli/commands/permission/access/filter/Show.h"

namespace ostrel::platform::cli::commands::permission::access::filter {

constexpr TableGroup::Child FILTER_CHILDREN[] = {{"list", childOf<List>}, {"show", childOf<Show>}};

FilterCommandGroup::FilterCommandGroup() : TableGroup("Manages filters", FILTER_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::permission::access::filter
