#include "platform/cli/commands/permission/access/AccessCommandGroup.h"

#include "platform/cli/commands/permission/access/Set.h"
#include "platform/cli/commands/permission/access/Show.h"
#include "platform/cli/commands/permission/access/filter/FilterCommandGroup.h"

namespace ostrel::platform::cli::commands::permission::access {

constexpr TableGroup::Child ACCESS_CHILDREN[] = {
    {"filter", childOf<filter::FilterCommandGroup>}, {"set", childOf<Set>}, {"show", childOf<Show>}};

AccessCommandGroup::AccessCommandGroup() : TableGroup("Manages accesses", ACCESS_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::permission::access
