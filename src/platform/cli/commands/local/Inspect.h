#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/cli/Command.h"
#include "platform/cli/commands/catalog/Inspector.h"

namespace ostrel::platform::cli::commands::local {

// "local inspect": installs the local inspector package of this program version (a download is kept only when its
// SHA-256 equals the digest the artifact metadata publishes), starts the local data service (online, port search
// from 31005) and opens the inspector in the browser until the program is interrupted.
class Inspect final : public TextCommand {
public:
    static constexpr std::int32_t PORT = 31005;

    // Without an opener the address is opened in the system's browser.
    explicit Inspect(commands::catalog::BrowserOpener opener = {})
        : TextCommand({.scope = ScopeFeature::OPTION}), opener_(std::move(opener)) {}

    std::string getDescription() const override { return "Inspects your local catalogs"; }
    ClientConfigurationMode getClientConfigurationMode() const override {
        return ClientConfigurationMode::LOCAL_ONLINE;
    }
    void declareOptions(CommandOptions& options) override;
    std::string executeVerbose(ExecutionContext& context) override;

private:
    commands::catalog::BrowserOpener opener_;
};

}  // namespace ostrel::platform::cli::commands::local
