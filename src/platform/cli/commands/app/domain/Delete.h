#pragma once

#include "platform/cli/commands/app/domain/AddDeleteBase.h"

namespace ostrel::platform::cli::commands::app::domain {

// "app domain delete <app ZRI> --domain <uri> | --domain-list <file>".
class Delete final : public AddDeleteBase {
public:
    std::string getDescription() const override { return "Deletes one, or many, trusted domains from an application"; }

private:
    std::string changeOne(const apiclient::RestClient& client, const std::string& app, const std::string& domain,
                          const ConsoleFormatHelper& format) const override;
    // A batch some of whose domains were not deleted fails with the service's report of them.
    std::string changeMany(ExecutionContext& context, const apiclient::RestClient& client,
                           const std::vector<std::string>& domains) const override;
};

}  // namespace ostrel::platform::cli::commands::app::domain
