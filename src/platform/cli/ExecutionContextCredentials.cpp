// Credentials, proxy, partition and scope of the run.

#include <memory>
#include <stdexcept>

#include "base/log/Secrets.h"
#include "base/text/Text.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/ExecutionContextState.h"
#include "platform/cli/config/ProfileFile.h"
#include "platform/cli/config/ProxyUtil.h"
#include "platform/cli/credentials/CredentialsProvider.h"
#include "platform/cli/credentials/TokenEndpoints.h"
#include "platform/cli/exception/ConfigFileException.h"

namespace ostrel::platform::cli {

namespace {

void requireProperty(const std::string& value, const char* key) {
    if (base::text::isBlank(value)) throw std::invalid_argument(std::string(key) + " property is missing");
}

}  // namespace

const credentials::Credentials& ExecutionContext::getCredentials() {
    if (!state_->credentials) {
        state_->credentials = std::make_shared<const credentials::Credentials>(
            credentials::CredentialsProvider::load(credentialsFile_, profile_, environment()));
        ::base::log::addSecret(state_->credentials->secretKey);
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
    ::base::log::addSecret(given.secretKey);
}

std::optional<config::Proxy> ExecutionContext::getProxy() {
    if (!state_->proxy) {
        std::optional<config::Proxy> found;
        auto profileEntry =
            config::ProfileFile::read(config::ProfileFile::defaultPath(environment()),
                                      config::ProfileFile::selectProfile(profile_, environment()), environment());
        if (profileEntry && profileEntry->proxy) {
            found = profileEntry->proxy;
        } else {
            found = config::ProxyUtil::fromEnvironment(environment());
        }
        if (found && found->password) ::base::log::addSecret(*found->password);
        state_->proxy = found;
    }
    return *state_->proxy;
}

std::string ExecutionContext::getPartition() {
    const auto& current = getCredentials();
    if (!current.environment) throw ConfigFileException("The credentials name no environment");
    return credentials::getPartition(*current.environment);
}

std::optional<std::string> ExecutionContext::getScope() {
    if (scope_) return scope_;
    return getCredentials().scope;
}

}  // namespace ostrel::platform::cli
