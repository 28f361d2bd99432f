#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::catalog::version {

// "catalog version": deletes old versions of a catalog.
class VersionCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Deletes catalogs versions"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::catalog::version
