#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/Hidden.h"

namespace ostrel::platform::cli::commands::service {

// "service delete <service ZRI>" (hidden): deletes a service; the registry's answer is not shown.
class Delete final : public HiddenTextCommand {
public:
    static constexpr std::size_t SERVICE_ZRI = 0;

    std::string getDescription() const override { return "Deletes a service"; }
    // "Service <ZRI as typed> has been deleted".
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::service
