#pragma once

// What the execution context keeps for the run on behalf of the credentials and token layers. Those layers own
// this header: they add the members they need.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/config/Proxy.h"
#include "platform/cli/credentials/Credentials.h"

namespace base::http {
class Connection;
}  // namespace base::http

namespace ostrel::platform::cli {

struct ExecutionContext::State {
    std::shared_ptr<const credentials::Credentials> credentials;
    // The proxy of the run once discovered (the inner optional is empty when the run has none).
    std::optional<std::optional<config::Proxy>> proxy;
    // The tokens signed in by the run, by effective scope ("" for none); tokens may be asked for from several threads.
    std::mutex tokensMutex;
    std::map<std::string, Token> tokens;
    std::shared_ptr<base::http::Connection> connection;
};

}  // namespace ostrel::platform::cli
