#include "platform/cli/CommandRegistry.h"

namespace ostrel::platform::cli {

// Each command family adds its top-level group here when it lands, for example:
//   registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
void registerCommandFamilies(CommandRegistry&) {}

}  // namespace ostrel::platform::cli
