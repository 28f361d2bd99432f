#pragma once

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::app {

// "app": apps, their keys, managers, default scope and trusted domains.
class AppCommandGroup final : public TableGroup {
public:
    AppCommandGroup();

    // The clients of the authentication service (API "authentication", version "v1.1").
    static apiclient::RestClient buildApplicationManagementApi(ExecutionContext& context);
    static apiclient::RestClient buildTrustedDomainManagementApi(ExecutionContext& context);
};

}  // namespace ostrel::platform::cli::commands::app
