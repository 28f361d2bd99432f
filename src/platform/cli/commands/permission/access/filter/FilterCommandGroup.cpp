/*
 * Builds the access filter group's command table, which routes the word "list" to List and the
 * word "show" to Show beneath one shared description.
 */
#include "platform/cli/commands/permission/access/filter/FilterCommandGroup.h"

#include "platform/cli/commands/permission/access/filter/List.h"
#include "platform/cli/commands/permission/access/filter/Show.h"

namespace ostrel::platform::cli::commands::permission::access::filter {

FilterCommandGroup::FilterCommandGroup()
    : TableGroup("Manages filters", {{"list", child<List>}, {"show", child<Show>}}) {}

}  // namespace ostrel::platform::cli::commands::permission::access::filter
