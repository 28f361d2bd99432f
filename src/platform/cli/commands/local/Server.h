#pragma once

#include <cstdint>
#include <string>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands::local {

// "local server": starts the local data service and keeps it running until the program is interrupted, then stops
// it and returns (the run ends normally).
class Server final : public TextCommand {
public:
    static constexpr std::int32_t DEFAULT_PORT = 31005;
    // Follows a failure to read the credentials of a server that would reach the platform.
    static constexpr const char* OFFLINE_MODE_HINT =
        "Without credentials, start the server with --offline-mode: it then serves the local catalogs only";

    explicit Server(std::int32_t port = DEFAULT_PORT) : TextCommand({.scope = ScopeFeature::OPTION}), port_(port) {}

    std::string getDescription() const override { return "Starts a local Data server"; }
    ClientConfigurationMode getClientConfigurationMode() const override {
        return offlineMode_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::LOCAL_ONLINE;
    }
    std::string executeVerbose(ExecutionContext& context) override;

    std::int32_t port() const { return port_; }
    bool offlineMode() const { return offlineMode_; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::int32_t port_;
    bool offlineMode_ = false;
};

}  // namespace ostrel::platform::cli::commands::local
