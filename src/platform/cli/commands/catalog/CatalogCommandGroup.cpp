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

CommandMap CatalogCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>(local_);
    children["delete"] = std::make_unique<Delete>(local_);
    children["inspect"] = std::make_unique<Inspect>(local_);
    children["list"] = std::make_unique<List>(local_);
    children["show"] = std::make_unique<Show>(local_);
    children["update"] = std::make_unique<Update>(local_);
    if (!local_) children["permission"] = std::make_unique<permission::PermissionCommandGroup>();
    children["dependency"] = std::make_unique<dependency::DependencyCommandGroup>(local_);
    children["layer"] = std::make_unique<layer::LayerCommandGroup>(local_);
    if (!local_) children["version"] = std::make_unique<version::VersionCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::catalog
