#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::service::version {

// "service version": the versions of a service.
class ServiceVersionCommandGroup final : public TableGroup {
public:
    ServiceVersionCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::service::version
