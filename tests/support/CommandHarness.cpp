/*
 * Runs commands inside the test process with replaced services and collects what they write. The
 * setters store the environment, input, clock and terminal traits and return the harness for
 * chaining; services() reads them anew for each run or context, so a change applies from the next
 * one on. run() uses fresh streams per call, while context() works on streams that belong to the
 * harness. account() creates the fake account service on first use together with the settings that
 * lead commands to it, and platform() builds on that.
 */
#include "CommandHarness.h"

#include "OutputLines.h"
#include "base/config/ReferenceConfig.h"
#include "base/runtime/Clock.h"
#include "base/sys/Platform.h"
#include "platform/cli/Main.h"

namespace qev::test {

namespace cli = ostrel::platform::cli;

// An absent variable gives no value, which stays distinct from one set to empty text.
std::optional<std::string> TestEnvironment::get(const std::string& name) const {
    auto found = variables_.find(name);
    if (found == variables_.end()) return std::nullopt;
    return found->second;
}

void TestEnvironment::set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        variables_[name] = *value;
    } else {
        variables_.erase(name);
    }
}

CommandHarness::CommandHarness(Families families) : families_(std::move(families)) {}

CommandHarness::~CommandHarness() = default;

// An empty optional is stored, not erased: it has to reach the merge in variables(), where it
// removes a variable such as the default home.
CommandHarness& CommandHarness::env(const std::string& name, std::optional<std::string> value) {
    env_[name] = std::move(value);
    return *this;
}

CommandHarness& CommandHarness::input(std::string text) {
    input_ = std::move(text);
    return *this;
}

CommandHarness& CommandHarness::clock(std::shared_ptr<base::runtime::Clock> clock) {
    clock_ = std::move(clock);
    return *this;
}

CommandHarness& CommandHarness::terminal(bool stdoutIsTerminal, bool stderrIsTerminal) {
    stdoutIsTerminal_ = stdoutIsTerminal;
    stderrIsTerminal_ = stderrIsTerminal;
    return *this;
}

CommandHarness& CommandHarness::stylesDrawn(bool drawn) {
    stylesDrawn_ = drawn;
    return *this;
}

std::map<std::string, std::string> CommandHarness::variables(
    const std::map<std::string, std::optional<std::string>>& extra) const {
    // Later sources win: the harness's home, then env(), then the extras of one run. With A set to
    // 1 through env() and an extra A without a value, that run sees no A, while the next run has
    // it again.
    std::map<std::string, std::optional<std::string>> merged{{base::sys::HOME_VARIABLE, home_.path().string()}};
    for (const auto& [name, value] : env_) merged[name] = value;
    for (const auto& [name, value] : extra) merged[name] = value;
    std::map<std::string, std::string> set;
    for (const auto& [name, value] : merged) {
        if (value) set.emplace(name, *value);
    }
    return set;
}

cli::RunServices CommandHarness::services(std::ostream& out, std::ostream& err, std::istream& in) const {
    // Whatever is not replaced below keeps its production behaviour. The three streams are held as
    // pointers, so they must outlive the services.
    cli::RunServices services = cli::RunServices::production();
    services.out = &out;
    services.err = &err;
    services.in = &in;
    services.stdoutIsTerminal = stdoutIsTerminal_;
    services.stderrIsTerminal = stderrIsTerminal_;
    services.stdoutTakesStyles = stylesDrawn_;
    services.stderrTakesStyles = stylesDrawn_;
    services.stdinIsTerminal = false;
    services.environment = cli::EnvironmentVariables::of(variables({}));
    // Without a clock of its own the harness leaves the production one in place.
    if (clock_) services.clock = clock_;
    if (restClients_) services.restClients = restClients_;
    return services;
}

CommandRun CommandHarness::run(const std::vector<std::string>& args,
                               const std::map<std::string, std::optional<std::string>>& extraEnv) const {
    std::ostringstream out;
    std::ostringstream err;
    // Built anew from the stored text, so each run reads the input from its start.
    std::istringstream in(input_);
    cli::RunServices runServices = services(out, err, in);
    // Replaces the environment set by services(), which knows nothing of this run's extras.
    runServices.environment = cli::EnvironmentVariables::of(variables(extraEnv));
    // A new registry per run, so the families register their commands afresh and nothing carries
    // over from an earlier run.
    cli::CommandRegistry registry;
    families_(registry);
    CommandRun result;
    result.exitCode = cli::Main::run(registry, args, std::move(runServices));
    // The bytes are kept exactly as written, beside the text that went through withNewlines.
    result.outBytes = out.str();
    result.out = withNewlines(result.outBytes);
    result.err = withNewlines(err.str());
    return result;
}

// The context's services point at the harness's own streams, so the harness must outlive the
// context, and contexts made from one harness add to the same output. A null environment keeps the
// one built from the harness's variables.
std::unique_ptr<cli::ExecutionContext> CommandHarness::context(
    std::shared_ptr<const cli::EnvironmentVariables> environment) {
    contextIn_.str(input_);
    cli::RunServices contextServices = services(contextOut_, contextErr_, contextIn_);
    if (environment) contextServices.environment = std::move(environment);
    return std::make_unique<cli::ExecutionContext>(std::move(contextServices));
}

std::string CommandHarness::contextOut() const {
    return withNewlines(contextOut_.str());
}

std::string CommandHarness::contextErr() const {
    return withNewlines(contextErr_.str());
}

support::FakeAccountService& CommandHarness::account() {
    // Only the first call sets things up; later ones return the same service and leave the
    // credentials file alone. The service has to exist first, because its token URL goes into both
    // the configuration and that file.
    if (!account_) {
        account_ = std::make_unique<support::FakeAccountService>(ACCESS_KEY_ID, ACCESS_KEY_SECRET);
        const std::string tokenUrl = account_->tokenUrl();
        // Added again by every harness: the latest one's endpoint is the one known.
        base::config::ReferenceConfig::add("qev-test-harness.conf",
                                           "qev.environments.harness {\n"
                                           "  token-endpoint-url = \"" +
                                               tokenUrl +
                                               "\"\n  environment = staging\n"
                                               "  api-lookup-url = \"" +
                                               account_->platform().url() + "\"\n}\n");
        // Written below the folder that variables() sets as home, which is where a run of this
        // harness has its home unless a test overrides it.
        home_.write(".ostrel/credentials.properties",
                    std::string("ostrel.access.key.id=") + ACCESS_KEY_ID +
                        "\nostrel.access.key.secret=" + ACCESS_KEY_SECRET +
                        "\nostrel.client.id=harness-client\nostrel.user.id=harness-user"
                        "\nostrel.token.endpoint.url=" +
                        tokenUrl + "\n");
    }
    return *account_;
}

support::FakePlatform& CommandHarness::platform(const std::vector<std::pair<std::string, std::string>>& apis) {
    // Going through account() means that asking for the platform alone also puts the credentials
    // and the environment in place. The reference stays valid only as long as the harness.
    support::FakePlatform& platform = account().platform();
    platform.serveApiLookup(apis);
    return platform;
}

}  // namespace qev::test
