#include "platform/cli/commands/service/ServiceCommandGroup.h"

#include "platform/cli/commands/service/Add.h"
#include "platform/cli/commands/service/Delete.h"
#include "platform/cli/commands/service/List.h"
#include "platform/cli/commands/service/Show.h"
#include "platform/cli/commands/service/Update.h"
#include "platform/cli/commands/service/manifest/ServiceManifestCommandGroup.h"
#include "platform/cli/commands/service/openapi/ServiceOpenApiCommandGroup.h"
#include "platform/cli/commands/service/version/ServiceVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::service {

CommandMap ServiceCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["manifest"] = std::make_unique<manifest::ServiceManifestCommandGroup>();
    children["openapi"] = std::make_unique<openapi::ServiceOpenApiCommandGroup>();
    children["add"] = std::make_unique<Add>();
    children["update"] = std::make_unique<Update>();
    children["delete"] = std::make_unique<Delete>();
    children["version"] = std::make_unique<version::ServiceVersionCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::service
