#include "platform/cli/commands/catalog/layer/feature/FeatureCommandGroup.h"

#include "platform/cli/commands/catalog/layer/feature/FeatureGet.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureList.h"
#include "platform/cli/commands/catalog/layer/feature/FeaturePut.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureUpdate.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureDelete.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

CommandMap FeatureCommandGroup::createChildCommands() {
    CommandMap children;
    children["get"] = std::make_unique<FeatureGet>();
    children["list"] = std::make_unique<FeatureList>();
    children["put"] = std::make_unique<FeaturePut>();
    children["update"] = std::make_unique<FeatureUpdate>();
    children["delete"] = std::make_unique<FeatureDelete>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
