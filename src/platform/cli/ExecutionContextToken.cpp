// Tokens of the run: the offline placeholder, OSTREL_TOKEN, or a sign-in with the run's credentials. One token per
// effective scope is kept for the run and reused while it is valid; nothing keeps refreshing after the sign-in.

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/ExecutionContextState.h"
#include "platform/cli/auth/TokenManager.h"

namespace ostrel::platform::cli {

namespace {

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A token is signed in again when less than this remains of its life.
constexpr std::chrono::seconds kRenewMargin{60};

// The tokens signed in by each living context, by effective scope ("" for none). A context's entry is removed by its
// teardown, which its destructor runs.
struct TokenCache {
    std::mutex mutex;
    std::map<const ExecutionContext*, std::map<std::string, Token>> tokens;
};

TokenCache& tokenCache() {
    static TokenCache cache;
    return cache;
}

// The token that needs no sign-in, so neither credentials nor a scope: the offline placeholder or OSTREL_TOKEN.
std::optional<Token> tokenWithoutSignIn(ClientConfigurationMode mode) {
    const auto latest = std::chrono::system_clock::time_point::max();
    if (mode == ClientConfigurationMode::LOCAL_OFFLINE) return Token{ExecutionContext::LOCAL_OFFLINE_TOKEN, latest};
    if (const char* fromEnvironment = std::getenv("OSTREL_TOKEN"); fromEnvironment && !isBlank(fromEnvironment)) {
        return Token{fromEnvironment, latest};
    }
    return std::nullopt;
}

}  // namespace

Token ExecutionContext::getToken(bool useScope) {
    // The scope may come from the credentials: look it up only when a sign-in needs it.
    if (auto token = tokenWithoutSignIn(clientConfigurationMode)) return *token;
    return getToken(useScope ? getScope() : std::optional<std::string>());
}

Token ExecutionContext::getToken(const std::optional<std::string>& requestedScope) {
    if (auto token = tokenWithoutSignIn(clientConfigurationMode)) return *token;
    auto scope = effectiveScope(requestedScope);
    const std::string key = scope.value_or("");
    auto& cache = tokenCache();
    {
        std::lock_guard lock(cache.mutex);
        auto context = cache.tokens.find(this);
        if (context != cache.tokens.end()) {
            auto it = context->second.find(key);
            if (it != context->second.end() &&
                it->second.tokenExpiration - kRenewMargin > std::chrono::system_clock::now()) {
                return it->second;
            }
        }
    }
    credentials::Credentials narrowed = getCredentials();
    narrowed.scope = scope;
    Token token = auth::TokenManager(narrowed, getProxy()).getAccessToken();
    // After teardown no task would remove the entry, and a later context at the same address would find it.
    if (tornDown_) return token;
    std::lock_guard lock(cache.mutex);
    bool first = cache.tokens.find(this) == cache.tokens.end();
    cache.tokens[this][key] = token;
    if (first) {
        addTeardownTask([this] {
            auto& c = tokenCache();
            std::lock_guard guard(c.mutex);
            c.tokens.erase(this);
        });
    }
    return token;
}

}  // namespace ostrel::platform::cli
