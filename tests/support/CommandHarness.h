#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FakeAccountService.h"
#include "InMemoryClient.h"
#include "TempDir.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/RunServices.h"

namespace base::runtime {
class Clock;
}  // namespace base::runtime

namespace qev::test {

// Environment variables that a test changes while a context lives (CommandHarness::context), with a home folder.
class TestEnvironment final : public ostrel::platform::cli::EnvironmentVariables {
public:
    explicit TestEnvironment(std::filesystem::path home) : home_(std::move(home)) {}

    std::optional<std::string> get(const std::string& name) const override;
    std::optional<std::filesystem::path> homeFolder() const override { return home_; }
    // Sets (none: removes) the variable.
    void set(const std::string& name, const std::optional<std::string>& value);

private:
    std::map<std::string, std::string> variables_;
    std::filesystem::path home_;
};

// What one in-process run left behind.
struct CommandRun {
    std::string out;  // line separators as "\n"
    std::string err;
    std::string outBytes;  // standard output exactly as written
    int exitCode = -1;
};

// Runs command lines in this process as the binary would (Main::run with the production services), with the
// arguments and environment of the test in, and standard output, standard error and the exit code out (the output's
// line separators as "\n": withNewlines of OutputLines.h). The run's environment holds HOME (USERPROFILE on Windows),
// a temporary home folder of the harness, and the variables the test sets, nothing of the process. Presets of the
// fake platform sign the run in and look its APIs up, so a command test scripts only its own API:
//
//     CommandHarness harness(testFamilies);
//     harness.platform().on("GET", "/config/v1/catalogs/c1/layers", support::Reply::json(...));
//     CommandRun run = harness.run({"test", "layers", "--catalog", "c1"});
//
// Standard output counts as a terminal and standard error as none, unless terminal() says otherwise; the run's
// environment decides the rest (NO_COLOR, TERM). Logging (QEV_VERBOSE) still goes to the process's standard error.
class CommandHarness {
public:
    using Families = std::function<void(ostrel::platform::cli::CommandRegistry&)>;

    static constexpr const char* ACCESS_KEY_ID = "harness-access-key";
    static constexpr const char* ACCESS_KEY_SECRET = "harness-access-secret";

    explicit CommandHarness(Families families);
    ~CommandHarness();
    CommandHarness(const CommandHarness&) = delete;
    CommandHarness& operator=(const CommandHarness&) = delete;

    // Sets (none: removes) a variable of every run's environment.
    CommandHarness& env(const std::string& name, std::optional<std::string> value);
    // Standard input of every run.
    CommandHarness& input(std::string text);
    // The clock of every run (the system clock unless set).
    CommandHarness& clock(std::shared_ptr<base::runtime::Clock> clock);
    // The REST clients of the service of `Factory` in every run go to `connection` (such as a
    // support::ScriptedConnection): no token endpoint, no API lookup, no HTTP.
    // `bodyEncoder`: the service's own body encoder, where its bodies differ from the frame's.
    template <class Factory>
    CommandHarness& restClient(
        std::shared_ptr<base::http::Connection> connection,
        std::shared_ptr<const ostrel::platform::cli::apiclient::BodyEncoder> bodyEncoder = nullptr) {
        if (!restClients_) restClients_ = std::make_shared<support::InMemoryClients>();
        restClients_->install<Factory>(std::move(connection), std::move(bodyEncoder));
        return *this;
    }
    // Whether standard output and standard error of every run are terminals (true and false unless set).
    CommandHarness& terminal(bool stdoutIsTerminal, bool stderrIsTerminal = false);
    // Whether those terminals draw style sequences (true unless set; false: a console that refused them).
    CommandHarness& stylesDrawn(bool drawn);

    // One run of the arguments after the program name; `extraEnv` changes the environment of this run only.
    CommandRun run(const std::vector<std::string>& args,
                   const std::map<std::string, std::optional<std::string>>& extraEnv = {}) const;

    // The services of a run writing to the given streams (the harness's environment and clock).
    ostrel::platform::cli::RunServices services(std::ostream& out, std::ostream& err, std::istream& in) const;
    // A context of its own for tests below the command level, with the harness's environment or the given one; it
    // writes to contextOut() and contextErr().
    std::unique_ptr<ostrel::platform::cli::ExecutionContext> context(
        std::shared_ptr<const ostrel::platform::cli::EnvironmentVariables> environment = nullptr);
    std::string contextOut() const;
    std::string contextErr() const;

    const TempDir& home() const { return home_; }

    // The fake platform, started on first use with its presets: the account service signs in the credentials
    // written to the home folder (credentials.properties naming its token endpoint, made known to the program's
    // configuration as the environment "harness"), and the lookup service gives each {api, version} the base URL
    // platform().url() + "/" + api + "/" + version.
    support::FakePlatform& platform(const std::vector<std::pair<std::string, std::string>>& apis = {{"config", "v1"}});
    support::FakeAccountService& account();

private:
    std::map<std::string, std::string> variables(const std::map<std::string, std::optional<std::string>>& extra) const;

    Families families_;
    TempDir home_;
    std::map<std::string, std::optional<std::string>> env_;
    std::string input_;
    std::shared_ptr<base::runtime::Clock> clock_;
    std::shared_ptr<support::InMemoryClients> restClients_;
    bool stdoutIsTerminal_ = true;
    bool stderrIsTerminal_ = false;
    bool stylesDrawn_ = true;
    std::unique_ptr<support::FakeAccountService> account_;
    std::ostringstream contextOut_;
    std::ostringstream contextErr_;
    std::istringstream contextIn_;
};

}  // namespace qev::test
