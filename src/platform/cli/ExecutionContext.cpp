#include "platform/cli/ExecutionContext.h"

#include <mutex>
#include <stdexcept>
#include <utility>

#include "base/console/Terminal.h"
#include "base/http/Connection.h"
#include "base/text/Text.h"
#include "platform/cli/ActorSystem.h"
#include "platform/cli/AppInfo.h"
#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/ExecutionContextState.h"
#include "platform/cli/config/ProxyUtil.h"
#include "platform/cli/exception/EnvironmentVariableException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"

namespace ostrel::platform::cli {

namespace {

RunServices checked(RunServices services) {
    auto require = [](bool present, const char* what) {
        if (!present) throw std::invalid_argument(std::string("The run's services lack ") + what);
    };
    require(services.out && services.err && services.in, "a standard stream");
    require(services.environment != nullptr, "the environment");
    require(services.clock != nullptr, "the clock");
    require(static_cast<bool>(services.connection), "the connection factory");
    require(services.tokenSource != nullptr, "the token source");
    require(static_cast<bool>(services.actorSystemFactory), "the data client runtime factory");
    return services;
}

// Styles on each stream only where the console layer allows them for the run's terminal flags and environment.
ConsoleStyles stylesOf(const RunServices& services) {
    const auto noColor = services.environment->get("NO_COLOR");
    const auto term = services.environment->get("TERM");
    return {base::console::stylesAllowed(services.stdoutIsTerminal && services.stdoutTakesStyles, noColor, term),
            base::console::stylesAllowed(services.stderrIsTerminal && services.stderrTakesStyles, noColor, term)};
}

}  // namespace

ExecutionContext::ExecutionContext(RunServices services)
    : services_(checked(std::move(services))),
      output_(*services_.out, *services_.err, stylesOf(services_)),
      console_(output_),
      state_(std::make_unique<State>()) {}

ExecutionContext::~ExecutionContext() {
    try {
        teardown();
    } catch (...) {
        // The run's exit path reports teardown failures; a destructor must not throw.
    }
}

std::shared_ptr<base::http::Connection> ExecutionContext::getConnection() {
    if (!state_->connection) {
        base::http::ClientSettings settings;
        settings.userAgent = AppInfo::getUserAgent();
        settings.proxy = getProxySettings();
        settings.proxyCredentialsOnChallenge = true;
        state_->connection = services_.connection(settings);
    }
    return state_->connection;
}

std::optional<base::http::ProxySettings> ExecutionContext::getProxySettings() {
    auto proxy = getProxy();
    if (!proxy) return std::nullopt;
    return config::ProxyUtil::toProxySettings(*proxy, config::ProxyUtil::getCredentialsProvider(*proxy));
}

OutputFormat ExecutionContext::outputFormatOf(const std::optional<std::string>& value) {
    if (!value || value->empty()) return OutputFormat::VERBOSE;
    if (auto format = outputFormatByValue(*value)) return *format;
    throw EnvironmentVariableException("QEV_OUTPUT accepts values json, quiet, verbose, csv but \"" +
                                       EchoedInput::of(*value) + "\" was given");
}

OutputFormat ExecutionContext::getDefaultOutputFormat() const {
    return outputFormatOf(environment().get("QEV_OUTPUT"));
}

std::optional<std::string> ExecutionContext::getLocalDataServiceFolder() const {
    return environment().get("OSTREL_LOCAL_FOLDER");
}

std::optional<std::string> ExecutionContext::effectiveScope(const std::optional<std::string>& scope) {
    if (!scope || base::text::isBlank(*scope) || *scope == "null") return std::nullopt;
    return scope;
}

const std::string& ExecutionContext::localOfflineToken() {
    return data::client::DataClientSettingsExt::localEnvironmentToken();
}

std::shared_ptr<ActorSystem> ExecutionContext::supplyActorSystem() {
    if (!actorSystem_) actorSystem_ = services_.actorSystemFactory(*this);
    return actorSystem_;
}

std::shared_ptr<LocalDataService> ExecutionContext::supplyAndStartLocalDataService() {
    if (localDataService_) return localDataService_;
    if (!services_.localDataServiceFactory) {
        throw std::runtime_error("The local data service is not available in this build");
    }
    localDataService_ = services_.localDataServiceFactory(*this);
    return localDataService_;
}

void ExecutionContext::addTeardownTask(std::function<void()> task) {
    teardownTasks_.push_back(std::move(task));
}

void ExecutionContext::teardown() {
    if (tornDown_) return;
    tornDown_ = true;
    bool failed = false;
    // Every task runs, also after a failure, so nothing is left running.
    for (auto it = teardownTasks_.rbegin(); it != teardownTasks_.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            failed = true;
        }
    }
    teardownTasks_.clear();
    localDataService_.reset();
    actorSystem_.reset();
    {
        std::lock_guard lock(state_->tokensMutex);
        state_->tokens.clear();
    }
    state_->connection.reset();
    if (failed) throw std::runtime_error("Failed to shutdown the actor system");
}

}  // namespace ostrel::platform::cli
