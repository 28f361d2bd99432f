#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::app::domain {

// "app domain": the trusted domains of an app.
class DomainCommandGroup final : public TableGroup {
public:
    DomainCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::app::domain
