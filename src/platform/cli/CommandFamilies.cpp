/*
 * Fills the registry with the top-level command names, each paired with a lambda that builds a
 * fresh group object. No group is built here: one comes into being only when its stored factory is
 * called. CommandRegistry::add throws std::logic_error on a name already present, so running the
 * function twice on one registry fails at "api". The registry keeps its entries in a std::map, so
 * the order of the lines has no effect on the order in which entries() yields them.
 */
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/api/ApiCommandGroup.h"
#include "platform/cli/commands/app/AppCommandGroup.h"
#include "platform/cli/commands/artifact/ArtifactCommandGroup.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/device/DeviceCommandGroup.h"
#include "platform/cli/commands/flow/FlowCommandGroup.h"
#include "platform/cli/commands/group/GroupCommandGroup.h"
#include "platform/cli/commands/identity/IdentityCommandGroup.h"
#include "platform/cli/commands/local/LocalCommandGroup.h"
#include "platform/cli/commands/map/MapCommandGroup.h"
#include "platform/cli/commands/org/OrgCommandGroup.h"
#include "platform/cli/commands/permission/PermissionCommandGroup.h"
#include "platform/cli/commands/pipeline/PipelineCommandGroup.h"
#include "platform/cli/commands/project/ProjectCommandGroup.h"
#include "platform/cli/commands/resource/ResourceCommandGroup.h"
#include "platform/cli/commands/role/RoleCommandGroup.h"
#include "platform/cli/commands/schema/SchemaCommandGroup.h"
#include "platform/cli/commands/secret/SecretCommandGroup.h"
#include "platform/cli/commands/service/ServiceCommandGroup.h"
#include "platform/cli/commands/version/VersionCommandGroup.h"

namespace ostrel::platform::cli {

// One line per command family, for example:
//   registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
void registerCommandFamilies(CommandRegistry& registry) {
    // std::make_unique needs the complete group type, hence one header per family above. The
    // lambda returns a unique_ptr to the concrete group, which std::function converts to the
    // unique_ptr<BaseCommand> of Factory; this compiles only while the group derives from
    // BaseCommand and has no pure virtual method left.
    registry.add("api", [] { return std::make_unique<commands::api::ApiCommandGroup>(); });
    registry.add("app", [] { return std::make_unique<commands::app::AppCommandGroup>(); });
    registry.add("artifact", [] { return std::make_unique<commands::artifact::ArtifactCommandGroup>(); });
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
    registry.add("device", [] { return std::make_unique<commands::device::DeviceCommandGroup>(); });
    registry.add("flow", [] { return std::make_unique<commands::flow::FlowCommandGroup>(); });
    registry.add("group", [] { return std::make_unique<commands::group::GroupCommandGroup>(); });
    registry.add("identity", [] { return std::make_unique<commands::identity::IdentityCommandGroup>(); });
    registry.add("local", [] { return std::make_unique<commands::local::LocalCommandGroup>(); });
    registry.add("map", [] { return std::make_unique<commands::map::MapCommandGroup>(); });
    registry.add("org", [] { return std::make_unique<commands::org::OrgCommandGroup>(); });
    registry.add("permission", [] { return std::make_unique<commands::permission::PermissionCommandGroup>(); });
    registry.add("pipeline", [] { return std::make_unique<commands::pipeline::PipelineCommandGroup>(); });
    registry.add("project", [] { return std::make_unique<commands::project::ProjectCommandGroup>(); });
    registry.add("resource", [] { return std::make_unique<commands::resource::ResourceCommandGroup>(); });
    registry.add("role", [] { return std::make_unique<commands::role::RoleCommandGroup>(); });
    registry.add("schema", [] { return std::make_unique<commands::schema::SchemaCommandGroup>(); });
    registry.add("secret", [] { return std::make_unique<commands::secret::SecretCommandGroup>(); });
    registry.add("service", [] { return std::make_unique<commands::service::ServiceCommandGroup>(); });
    // Names are std::map keys and compare exactly, so "version" and "Version" would be two
    // separate families and would not collide in add.
    registry.add("version", [] { return std::make_unique<commands::version::VersionCommandGroup>(); });
}

}  // namespace ostrel::platform::cli
