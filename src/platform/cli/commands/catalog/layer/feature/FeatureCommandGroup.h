#pragma once

#include <string>

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

// "catalog layer feature": the GeoJSON features of an interactive-map layer (`get`, `list`, `put`, `update`,
// `delete`). Only the tree of platform catalogs has it. Every child takes "<catalog ZRI> <layer ID>" (declare it
// with FeatureUtil::declareCatLayer) and "=" as the option separator.
class FeatureCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages interactive map layers features"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
