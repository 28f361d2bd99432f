#pragma once

#include <string>

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

// "catalog layer feature": the GeoJSON features of an interactive-map layer (`get`, `list`, `put`, `update`,
// `delete`). Only the tree of platform catalogs has it. Every child takes "<catalog ZRI> <layer ID>" (declare it
// with FeatureUtil::declareCatLayer) and "=" as the option separator.
class FeatureCommandGroup final : public TableGroup {
public:
    FeatureCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
