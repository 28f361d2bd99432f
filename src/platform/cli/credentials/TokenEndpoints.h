#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/config/Config.h"
#include "platform/cli/credentials/Environment.h"

namespace ostrel::platform::cli::credentials {

// One known token endpoint: the environment it belongs to and the URL of that environment's API lookup service.
struct TokenEndpoint {
    std::string tokenEndpointUrl;
    Environment environment;
    std::string apiLookupUrl;
};

// The table of token endpoints. It is data of the reference configuration (section "qev.environments", one object
// per entry with "token-endpoint-url", "environment" and "api-lookup-url"), so an application configuration file
// can add entries.
class TokenEndpoints {
public:
    static constexpr const char* SECTION = "qev.environments";

    // Adds the reference text of the table (done by every lookup; call it before loading the configuration
    // elsewhere when the table is needed there).
    static void registerReference();
    // The entries of the program's configuration; a malformed entry fails with a ConfigFileException.
    static std::vector<TokenEndpoint> all();
    static std::vector<TokenEndpoint> all(const ::base::config::Config& config);
    // The entry of a token endpoint URL (a trailing "/" is ignored), none when unknown.
    static std::optional<TokenEndpoint> find(const std::string& url);
    static std::optional<TokenEndpoint> find(const std::string& url, const ::base::config::Config& config);
};

}  // namespace ostrel::platform::cli::credentials
