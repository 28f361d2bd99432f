// Tokens of the run. Temporary definitions until the sign-in layer lands: the offline placeholder and OSTREL_TOKEN
// work; a sign-in fails clearly.

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/ExecutionContextState.h"

namespace ostrel::platform::cli {

namespace {

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

Token ExecutionContext::getToken(bool useScope) {
    return getToken(useScope ? getScope() : std::optional<std::string>());
}

Token ExecutionContext::getToken(const std::optional<std::string>& requestedScope) {
    const auto latest = std::chrono::system_clock::time_point::max();
    if (clientConfigurationMode == ClientConfigurationMode::LOCAL_OFFLINE) return Token{LOCAL_OFFLINE_TOKEN, latest};
    if (const char* fromEnvironment = std::getenv("OSTREL_TOKEN"); fromEnvironment && !isBlank(fromEnvironment)) {
        return Token{fromEnvironment, latest};
    }
    [[maybe_unused]] auto scopeToSend = effectiveScope(requestedScope);
    throw std::runtime_error("Sign-in is not available in this build");
}

}  // namespace ostrel::platform::cli
