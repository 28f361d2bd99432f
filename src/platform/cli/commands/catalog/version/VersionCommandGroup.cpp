#include "platform/cli/commands/catalog/version/VersionCommandGroup.h"

#include "platform/cli/commands/catalog/version/Delete.h"

namespace ostrel::platform::cli::commands::catalog::version {

VersionCommandGroup::VersionCommandGroup() : TableGroup("Deletes catalogs versions", {{"delete", child<Delete>}}) {}

}  // namespace ostrel::platform::cli::commands::catalog::version
