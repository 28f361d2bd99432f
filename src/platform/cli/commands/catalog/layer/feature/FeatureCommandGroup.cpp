#include "platform/cli/commands/catalog/layer/feature/FeatureCommandGroup.h"

#include "platform/cli/commands/catalog/layer/feature/FeatureDelete.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureGet.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureList.h"
#include "platform/cli/commands/catalog/layer/feature/FeaturePut.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureUpdate.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

FeatureCommandGroup::FeatureCommandGroup()
    : TableGroup("Manages interactive map layers features", {{"get", child<FeatureGet>},
                                                             {"list", child<FeatureList>},
                                                             {"put", child<FeaturePut>},
                                                             {"update", child<FeatureUpdate>},
                                                             {"delete", child<FeatureDelete>}}) {}

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
