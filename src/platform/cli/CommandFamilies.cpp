#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/api/ApiCommandGroup.h"
#include "platform/cli/commands/app/AppCommandGroup.h"
#include "platform/cli/commands/artifact/ArtifactCommandGroup.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/device/DeviceCommandGroup.h"
#include "platform/cli/commands/local/LocalCommandGroup.h"
#include "platform/cli/commands/schema/SchemaCommandGroup.h"
#include "platform/cli/commands/secret/SecretCommandGroup.h"
#include "platform/cli/commands/version/VersionCommandGroup.h"

namespace ostrel::platform::cli {

// One line per command family, for example:
//   registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
void registerCommandFamilies(CommandRegistry& registry) {
    registry.add("api", [] { return std::make_unique<commands::api::ApiCommandGroup>(); });
    registry.add("app", [] { return std::make_unique<commands::app::AppCommandGroup>(); });
    registry.add("artifact", [] { return std::make_unique<commands::artifact::ArtifactCommandGroup>(); });
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
    registry.add("device", [] { return std::make_unique<commands::device::DeviceCommandGroup>(); });
    registry.add("local", [] { return std::make_unique<commands::local::LocalCommandGroup>(); });
    registry.add("schema", [] { return std::make_unique<commands::schema::SchemaCommandGroup>(); });
    registry.add("secret", [] { return std::make_unique<commands::secret::SecretCommandGroup>(); });
    registry.add("version", [] { return std::make_unique<commands::version::VersionCommandGroup>(); });
}

}  // namespace ostrel::platform::cli
