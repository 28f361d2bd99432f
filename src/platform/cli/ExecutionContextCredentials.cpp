// Credentials, proxy, partition and scope of the run.

#include <memory>
#include <stdexcept>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/ExecutionContextState.h"
#include "platform/cli/config/ProfileFile.h"
#include "platform/cli/config/ProxyUtil.h"
#include "platform/cli/credentials/CredentialsProvider.h"
#include "platform/cli/credentials/TokenEndpoints.h"
#include "platform/cli/exception/ConfigFileException.h"

namespace ostrel::platform::cli {

namespace {

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

void requireProperty(const std::string& value, const char* key) {
    if (isBlank(value)) throw std::invalid_argument(std::string(key) + " property is missing");
}

}  // namespace

const credentials::Credentials& ExecutionContext::getCredentials() {
    if (!state_->credentials) {
        state_->credentials = std::make_shared<const credentials::Credentials>(
            credentials::CredentialsProvider::load(credentialsFile, profile));
    }
    return *state_->credentials;
}

void ExecutionContext::setCredentials(const credentials::Credentials& given) {
    using credentials::Credentials;
    requireProperty(given.accessKey, Credentials::ACCESS_KEY_ID);
    requireProperty(given.secretKey, Credentials::ACCESS_KEY_SECRET);
    requireProperty(given.clientId, Credentials::CLIENT_ID);
    requireProperty(given.userId.value_or(""), Credentials::USER_ID);
    requireProperty(given.endpointUrl, Credentials::TOKEN_ENDPOINT_URL);
    auto endpoint = credentials::TokenEndpoints::find(given.endpointUrl);
    if (!endpoint) throw ConfigFileException("Unknown token endpoint " + given.endpointUrl);
    Credentials::CredentialsBuilder builder;
    builder.accessKey(given.accessKey)
        .secretKey(given.secretKey)
        .clientId(given.clientId)
        .userId(given.userId)
        .endpointUrl(given.endpointUrl)
        .environment(endpoint->environment)
        .apiLookupUrl(endpoint->apiLookupUrl);
    state_->credentials = std::make_shared<const Credentials>(builder.build());
}

std::optional<config::Proxy> ExecutionContext::getProxy() {
    if (!state_->proxy) {
        std::optional<config::Proxy> found;
        auto profileEntry =
            config::ProfileFile::read(config::ProfileFile::defaultPath(), config::ProfileFile::selectProfile(profile));
        if (profileEntry && profileEntry->proxy) {
            found = profileEntry->proxy;
        } else {
            found = config::ProxyUtil::fromEnvironment();
        }
        state_->proxy = found;
    }
    return *state_->proxy;
}

std::string ExecutionContext::getPartition() {
    const auto& current = getCredentials();
    if (!current.environment) throw ConfigFileException("The credentials name no environment");
    return credentials::getPartition(*current.environment);
}

std::string ExecutionContext::getRealm() {
    throw std::runtime_error("The realm lookup is not available in this build");
}

std::optional<std::string> ExecutionContext::getScope() {
    if (scope) return scope;
    return getCredentials().scope;
}

}  // namespace ostrel::platform::cli
