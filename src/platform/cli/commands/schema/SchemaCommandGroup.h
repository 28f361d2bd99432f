#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::schema {

// "schema": the schemas of the artifact service and their permissions.
class SchemaCommandGroup final : public TableGroup {
public:
    SchemaCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::schema
