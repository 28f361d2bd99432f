#pragma once

#include <string>

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::resource::link {

// "resource link": the availability of resources to be linked by other projects.
class LinkCommandGroup final : public TableGroup {
public:
    LinkCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::resource::link
