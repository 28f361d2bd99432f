#include "platform/cli/commands/local/catalog/copy/CopyCommandGroup.h"

#include "platform/cli/commands/local/catalog/copy/Create.h"
#include "platform/cli/commands/local/catalog/copy/Update.h"

namespace ostrel::platform::cli::commands::local::catalog::copy {

CopyCommandGroup::CopyCommandGroup()
    : TableGroup("Creates and updates local copy of a remote catalog",
                 {{"create", child<Create>}, {"update", child<Update>}}) {}

}  // namespace ostrel::platform::cli::commands::local::catalog::copy
