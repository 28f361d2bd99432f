#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>

#include "platform/cli/ExecutionContextTypes.h"

namespace base::http {
class Connection;
struct ClientSettings;
}  // namespace base::http

namespace base::runtime {
class Clock;
}  // namespace base::runtime

namespace ostrel::platform::cli {

namespace apiclient {
class RestClients;
}  // namespace apiclient

class EnvironmentVariables;
class ExecutionContext;

// Signs in for a token.
class TokenSource {
public:
    virtual ~TokenSource() = default;
    // A new token for the credentials (their scope included), through the proxy when there is one.
    virtual Token signIn(const credentials::Credentials& credentials, const std::optional<config::Proxy>& proxy) = 0;
};

using ActorSystemFactory = std::function<std::shared_ptr<ActorSystem>(ExecutionContext&)>;
using LocalDataServiceFactory = std::function<std::shared_ptr<LocalDataService>(ExecutionContext&)>;
using ConnectionFactory = std::function<std::shared_ptr<base::http::Connection>(const base::http::ClientSettings&)>;

// What a run uses from the world outside it; ExecutionContext reaches each of these only through this object. Main
// builds the production one; a test builds its own.
struct RunServices {
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    std::istream* in = nullptr;
    bool stdoutIsTerminal = false;
    bool stderrIsTerminal = false;
    bool stdinIsTerminal = false;
    // Whether the terminal of each output stream draws style sequences (a Windows console without virtual-terminal
    // processing shows them).
    bool stdoutTakesStyles = true;
    bool stderrTakesStyles = true;
    std::shared_ptr<const EnvironmentVariables> environment;
    std::shared_ptr<base::runtime::Clock> clock;
    // The connection of the platform's REST services (the seam of their clients), made for the run's settings
    // (proxy, user agent).
    ConnectionFactory connection;
    std::shared_ptr<TokenSource> tokenSource;
    // The provider of the REST clients that commands use (apiclient/RestClients.h); none: each is made with its
    // factory when a command asks for it.
    std::shared_ptr<apiclient::RestClients> restClients;
    // The data client's runtime of the run and the run's started local data service; an empty local data service
    // factory means the build has none.
    ActorSystemFactory actorSystemFactory;
    LocalDataServiceFactory localDataServiceFactory;

    // The process's standard streams and terminal flags, its environment, the system clock, connections over the
    // program's HTTP client, the sign-in of the command line, the data client's runtime and the local data service.
    // Nothing is started or read before it is used.
    static RunServices production();
};

}  // namespace ostrel::platform::cli
