#pragma once

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/commands/app/domain/AddDeleteBase.h"

namespace ostrel::platform::cli::commands::app::domain {

// "app domain add <app ZRI> --domain <uri> | --domain-list <file>".
class Add final : public AddDeleteBase {
public:
    static constexpr std::int32_t LIST_LIMIT = 1;
    static constexpr std::int64_t MAX_NUM_DOMAINS = 3000;

    std::string getDescription() const override { return "Adds one, or many, trusted domains to an application"; }

private:
    std::string changeOne(const apiclient::RestClient& client, const std::string& app, const std::string& domain,
                          const ConsoleFormatHelper& format) const override;
    // Refuses a file that would take the app over the most trusted domains it may have.
    std::string changeMany(ExecutionContext& context, const apiclient::RestClient& client,
                           const std::vector<std::string>& domains) const override;
};

}  // namespace ostrel::platform::cli::commands::app::domain
