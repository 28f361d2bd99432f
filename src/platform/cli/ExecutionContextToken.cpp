// Tokens of the run: the offline placeholder, OSTREL_TOKEN, or a sign-in with the run's credentials through the
// run's token source. One token per effective scope is kept for the run and reused while it is valid; nothing keeps
// refreshing after the sign-in.

#include <mutex>
#include <optional>
#include <string>

#include "base/log/Secrets.h"
#include "base/runtime/Clock.h"
#include "base/text/Text.h"
#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/ExecutionContextState.h"

namespace ostrel::platform::cli {

namespace {

// A token is signed in again when less than this remains of its life.
constexpr std::chrono::seconds kRenewMargin{60};

// The token that needs no sign-in, so neither credentials nor a scope: the offline placeholder or OSTREL_TOKEN.
std::optional<Token> tokenWithoutSignIn(ClientConfigurationMode mode, const EnvironmentVariables& environment) {
    const auto latest = std::chrono::system_clock::time_point::max();
    if (mode == ClientConfigurationMode::LOCAL_OFFLINE) return Token{ExecutionContext::localOfflineToken(), latest};
    if (auto fromEnvironment = environment.get("OSTREL_TOKEN");
        fromEnvironment && !base::text::isBlank(*fromEnvironment)) {
        ::base::log::addSecret(*fromEnvironment);
        return Token{*fromEnvironment, latest};
    }
    return std::nullopt;
}

}  // namespace

Token ExecutionContext::getToken(bool useScope) {
    // The scope may come from the credentials: look it up only when a sign-in needs it.
    if (auto token = tokenWithoutSignIn(clientConfigurationMode_, environment())) return *token;
    return getToken(useScope ? getScope() : std::optional<std::string>());
}

Token ExecutionContext::getToken(const std::optional<std::string>& requestedScope) {
    if (auto token = tokenWithoutSignIn(clientConfigurationMode_, environment())) return *token;
    auto scope = effectiveScope(requestedScope);
    const std::string key = scope.value_or("");
    {
        std::lock_guard lock(state_->tokensMutex);
        auto kept = state_->tokens.find(key);
        if (kept != state_->tokens.end() && kept->second.tokenExpiration - kRenewMargin > clock().wallNow()) {
            return kept->second;
        }
    }
    credentials::Credentials narrowed = getCredentials();
    narrowed.scope = scope;
    Token token = services_.tokenSource->signIn(narrowed, getProxy());
    ::base::log::addSecret(token.tokenString);
    // A token asked for after teardown is not kept: teardown released what the run kept.
    std::lock_guard lock(state_->tokensMutex);
    if (!tornDown_) state_->tokens[key] = token;
    return token;
}

}  // namespace ostrel::platform::cli
