#include "platform/cli/credentials/TokenEndpoints.h"

#include "base/config/ConfigLoader.h"
#include "base/config/ReferenceConfig.h"
#include "platform/cli/exception/ConfigFileException.h"

namespace ostrel::platform::cli::credentials {

namespace {

const char* const kEndpointReference = R"(
# Token endpoints of the platform environments: for each, the environment it belongs to and the base URL of that
# environment's API lookup service. An application configuration (QEV_CONFIG) may add entries.
qev.environments {
    production {
        token-endpoint-url = "https://account.api.ostrel.example/oauth2/token"
        environment = production
        api-lookup-url = "https://api-lookup.data.api.ostrel.example/lookup/v1"
    }
    staging {
        token-endpoint-url = "https://stg.account.api.ostrel.example/oauth2/token"
        environment = staging
        api-lookup-url = "https://stg.api-lookup.data.api.ostrel.example/lookup/v1"
    }
    production-cn {
        token-endpoint-url = "https://account.api.ostrel-cn.example/oauth2/token"
        environment = production-cn
        api-lookup-url = "https://api-lookup.data.api.ostrel-cn.example/lookup/v1"
    }
    staging-cn {
        token-endpoint-url = "https://stg.account.api.ostrel-cn.example/oauth2/token"
        environment = staging-cn
        api-lookup-url = "https://stg.api-lookup.data.api.ostrel-cn.example/lookup/v1"
    }
}
)";

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

void TokenEndpoints::registerReference() {
    static const bool registered = ::base::config::ReferenceConfig::add("qev-environments.conf", kEndpointReference);
    (void)registered;
}

std::vector<TokenEndpoint> TokenEndpoints::all() {
    registerReference();
    try {
        return all(::base::config::ConfigLoader::load());
    } catch (const ::base::config::ConfigException& e) {
        throw ConfigFileException(e.what());
    }
}

std::vector<TokenEndpoint> TokenEndpoints::all(const ::base::config::Config& config) {
    std::vector<TokenEndpoint> out;
    try {
        if (!config.hasPath(SECTION)) return out;
        ::base::config::Config table = config.getConfig(SECTION);
        for (const auto& name : table.keys()) {
            if (!table.hasPath(name)) continue;  // an entry set to null is switched off
            ::base::config::Config entry = table.getConfig(name);
            std::string environmentName = entry.getString("environment");
            auto environment = environmentFromName(environmentName);
            if (!environment) {
                throw ConfigFileException("Unknown environment \"" + environmentName + "\" in " + SECTION + "." + name +
                                          ".environment");
            }
            out.push_back({entry.getString("token-endpoint-url"), *environment, entry.getString("api-lookup-url")});
        }
    } catch (const ::base::config::ConfigException& e) {
        throw ConfigFileException(e.what());
    }
    return out;
}

std::optional<TokenEndpoint> TokenEndpoints::find(const std::string& url) {
    std::string wanted = withoutTrailingSlash(url);
    for (auto& endpoint : all()) {
        if (withoutTrailingSlash(endpoint.tokenEndpointUrl) == wanted) return endpoint;
    }
    return std::nullopt;
}

std::optional<TokenEndpoint> TokenEndpoints::find(const std::string& url, const ::base::config::Config& config) {
    std::string wanted = withoutTrailingSlash(url);
    for (auto& endpoint : all(config)) {
        if (withoutTrailingSlash(endpoint.tokenEndpointUrl) == wanted) return endpoint;
    }
    return std::nullopt;
}

}  // namespace ostrel::platform::cli::credentials
