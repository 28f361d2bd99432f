#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/ClientConfigurationMode.h"
#include "platform/cli/CommandOutput.h"
#include "platform/cli/ExecutionContextTypes.h"
#include "platform/cli/OutputFormat.h"
#include "platform/cli/RunServices.h"
#include "platform/cli/util/ConsolePrinter.h"

namespace base::http {
struct ProxySettings;
}  // namespace base::http

namespace ostrel::platform::cli {

// The context of one run, handed to every command. It gives the run's services (RunServices: output, environment,
// clock, HTTP client, sign-in, data client runtime, local data service) and owns what outlives one call: scope,
// mode, credentials, tokens, the data client's runtime and the local data service; teardown releases them at the
// end of the run.
class ExecutionContext {
public:
    // Fails (std::invalid_argument) when a service other than the local data service factory is missing.
    explicit ExecutionContext(RunServices services);
    ~ExecutionContext();
    ExecutionContext(const ExecutionContext&) = delete;
    ExecutionContext& operator=(const ExecutionContext&) = delete;

    // The run's command scope (none: the scope of the run's credentials), set from the command's own scope before
    // it runs. The one way to change it is switchScope: the tokens asked for from then on are for the new scope.
    const std::optional<std::string>& scope() const { return scope_; }
    void switchScope(std::optional<std::string> scope) { scope_ = std::move(scope); }
    void setClientConfigurationMode(ClientConfigurationMode mode) { clientConfigurationMode_ = mode; }
    ClientConfigurationMode getClientConfigurationMode() const { return clientConfigurationMode_; }
    // The values of the command's --profile and --credentials options, which the run's credentials are read with.
    const std::optional<std::string>& profile() const { return profile_; }
    const std::optional<std::string>& credentialsFile() const { return credentialsFile_; }
    void selectCredentials(std::optional<std::string> profile, std::optional<std::string> credentialsFile) {
        profile_ = std::move(profile);
        credentialsFile_ = std::move(credentialsFile);
    }
    // How the local data service starts when it is first supplied: on this port (none: the default one), and
    // serving until interrupted rather than the requests of one command.
    void startLocalDataServiceOn(std::optional<std::int32_t> port, bool servesUntilInterrupted) {
        localDataServicePort_ = port;
        localDataServiceServes_ = servesUntilInterrupted;
    }
    std::optional<std::int32_t> localDataServicePort() const { return localDataServicePort_; }
    bool localDataServiceServes() const { return localDataServiceServes_; }
    // The run's local data service once supplied, else none.
    const std::shared_ptr<LocalDataService>& localDataService() const { return localDataService_; }

    // The run's services.
    const RunServices& services() const { return services_; }
    const EnvironmentVariables& environment() const { return *services_.environment; }
    base::runtime::Clock& clock() const { return *services_.clock; }
    // The run's output: the sink of the command's result, standard error and the output format.
    CommandOutput& output() { return output_; }
    // Warnings, errors and styled texts that follow the run's output format.
    const ConsolePrinter& console() const { return console_; }
    std::istream& input() const { return *services_.in; }
    bool inputIsTerminal() const { return services_.stdinIsTerminal; }
    bool outputIsTerminal() const { return services_.stdoutIsTerminal; }
    // The connection of the platform's REST services with the run's proxy and user agent, made once.
    std::shared_ptr<base::http::Connection> getConnection();

    // The format named by QEV_OUTPUT (letter case ignored) when it is set and not empty, else VERBOSE; any other
    // value fails with an EnvironmentVariableException naming it.
    OutputFormat getDefaultOutputFormat() const;
    // The same rule for a given value (none = unset).
    static OutputFormat outputFormatOf(const std::optional<std::string>& value);
    // OSTREL_LOCAL_FOLDER when set.
    std::optional<std::string> getLocalDataServiceFolder() const;

    // Credentials, proxy and partition (ExecutionContextCredentials.cpp).
    const credentials::Credentials& getCredentials();
    void setCredentials(const credentials::Credentials& credentials);
    std::optional<config::Proxy> getProxy();
    // The run's proxy as the HTTP client takes it, its credentials included.
    std::optional<base::http::ProxySettings> getProxySettings();
    std::string getPartition();
    // The run's scope when set, else the scope of the run's credentials.
    std::optional<std::string> getScope();

    // Tokens (ExecutionContextToken.cpp). With useScope the scope is getScope(), else none. An effective scope
    // "null" (the marker of the commands without scope) means no scope.
    Token getToken(bool useScope);
    Token getToken(const std::optional<std::string>& scope);
    // A literal scope text must not pick the bool overload.
    Token getToken(const char* scope) { return getToken(std::optional<std::string>(std::string(scope))); }
    // The scope that is sent to sign-in for a requested scope: none for none, blank or "null".
    static std::optional<std::string> effectiveScope(const std::optional<std::string>& scope);
    // The token of offline local runs (no sign-in takes place): the one the data client signs with in the local
    // environment, drawn once per run, so the command line and the data client hand the local service the same.
    static const std::string& localOfflineToken();

    // The run's data-client runtime, created on first use by the services' factory and kept.
    std::shared_ptr<ActorSystem> supplyActorSystem();
    // The run's local data service, built and started once by the services' factory and kept.
    std::shared_ptr<LocalDataService> supplyAndStartLocalDataService();

    // Work to run at teardown, last added first (shutting the runtime down, stopping refreshers).
    void addTeardownTask(std::function<void()> task);
    // Runs the teardown tasks once; fails with "Failed to shutdown the actor system" when one of them fails.
    void teardown();

    // State the credentials and token layers keep for the run.
    struct State;
    State& state() { return *state_; }

private:
    RunServices services_;
    std::optional<std::string> scope_;
    ClientConfigurationMode clientConfigurationMode_ = ClientConfigurationMode::FAST_WARM_UP;
    std::optional<std::string> profile_;
    std::optional<std::string> credentialsFile_;
    std::optional<std::int32_t> localDataServicePort_;
    bool localDataServiceServes_ = false;
    std::shared_ptr<ActorSystem> actorSystem_;
    std::shared_ptr<LocalDataService> localDataService_;
    CommandOutput output_;
    ConsolePrinter console_;
    std::unique_ptr<State> state_;
    std::vector<std::function<void()>> teardownTasks_;
    bool tornDown_ = false;
};

}  // namespace ostrel::platform::cli
