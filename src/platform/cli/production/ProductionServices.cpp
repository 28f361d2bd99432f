#include <iostream>

#include "base/console/Console.h"
#include "base/console/Terminal.h"
#include "base/http/Connection.h"
#include "base/runtime/Clock.h"
#include "base/sys/StandardStreams.h"
#include "platform/cli/ActorSystem.h"
#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/RunServices.h"
#include "platform/cli/auth/TokenManager.h"
#include "platform/cli/production/LocalDataServiceSupplier.h"

// The production services live above the execution context and the services it is handed: they construct both.

namespace ostrel::platform::cli {

namespace {

class SignIn final : public TokenSource {
public:
    Token signIn(const credentials::Credentials& credentials, const std::optional<config::Proxy>& proxy) override {
        return auth::TokenManager(credentials, proxy).getAccessToken();
    }
};

}  // namespace

RunServices RunServices::production() {
    RunServices services;
    base::sys::useStandardStreamsAsBytes();
    services.out = &std::cout;
    services.err = &std::cerr;
    services.in = &std::cin;
    services.stdoutIsTerminal = base::console::isStdoutTerminal();
    services.stderrIsTerminal = base::console::isStderrTerminal();
    services.stdoutTakesStyles = base::console::stdoutTakesStyles();
    services.stderrTakesStyles = base::console::stderrTakesStyles();
    // No check for standard input exists in src/base yet.
    services.stdinIsTerminal = false;
    services.environment = EnvironmentVariables::process();
    services.clock = base::runtime::Clock::system();
    services.connection = [](const base::http::ClientSettings& settings) {
        return std::make_shared<base::http::HttpConnection>(settings);
    };
    services.tokenSource = std::make_shared<SignIn>();
    services.actorSystemFactory = [](ExecutionContext& context) { return ActorSystem::create(context); };
    services.localDataServiceFactory = [](ExecutionContext& context) {
        return LocalDataServiceSupplier::start(context);
    };
    return services;
}

}  // namespace ostrel::platform::cli
