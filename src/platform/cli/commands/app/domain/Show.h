#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/Unscoped.h"

namespace ostrel::platform::cli::commands::app::domain {

// "app domain show <app ZRI> <trusted domain URI>": succeeds when the app has the domain.
class Show final : public Unscoped<TextCommand> {
public:
    static constexpr std::size_t APP_ZRI = 0;
    static constexpr std::size_t DOMAIN_URI = 1;

    std::string getDescription() const override {
        return "Shows if a trusted domain is associated with an application";
    }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::app::domain
