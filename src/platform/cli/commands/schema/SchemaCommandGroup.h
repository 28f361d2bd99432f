#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::schema {

// "schema": the schemas of the artifact service and their permissions.
class SchemaCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages schemas"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::schema
