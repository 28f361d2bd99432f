#include "platform/cli/commands/catalog/CatalogCommandGroup.h"

#include "platform/cli/commands/catalog/Create.h"
#include "platform/cli/commands/catalog/Delete.h"
#include "platform/cli/commands/catalog/Inspect.h"
#include "platform/cli/commands/catalog/List.h"
#include "platform/cli/commands/catalog/Show.h"
#include "platform/cli/commands/catalog/Update.h"
#include "platform/cli/commands/catalog/dependency/DependencyCommandGroup.h"
#include "platform/cli/commands/catalog/layer/LayerCommandGroup.h"
#include "platform/cli/commands/catalog/permission/PermissionCommandGroup.h"
#include "platform/cli/commands/catalog/version/VersionCommandGroup.h"

namespace ostrel::platform::cli::commands::catalog {

CatalogCommandGroup::CatalogCommandGroup(bool local)
    : TableGroup("Manages catalogs, layers and partitions",
                 {{"create", localChild<Create>},
                  {"delete", localChild<Delete>},
                  {"inspect", localChild<Inspect>},
                  {"list", localChild<List>},
                  {"show", localChild<Show>},
                  {"update", localChild<Update>},
                  {"permission", cloudChild<permission::PermissionCommandGroup>},
                  {"dependency", localChild<dependency::DependencyCommandGroup>},
                  {"layer", localChild<layer::LayerCommandGroup>},
                  {"version", cloudChild<version::VersionCommandGroup>}},
                 {.local = local}) {}

}  // namespace ostrel::platform::cli::commands::catalog
