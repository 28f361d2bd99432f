// Command bases, execution context and logging switches.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/http/Connection.h"
#include "base/http/HttpClient.h"
#include "base/sys/Platform.h"
#include "platform/cli/AppInfo.h"
#include "platform/cli/Command.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/LoggerUtils.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"
#include "support/CommandHarness.h"
#include "support/OutputLines.h"
#include "support/Pattern.h"

namespace {

using namespace ostrel::platform::cli;
using qev::test::CommandHarness;

// Exercises the command base classes, the execution context, the logging setup and the version
// texts by calling them directly instead of running a whole command line. A harness that registers
// no command families supplies contexts and service sets, and tests replace single services to see
// which ones the context uses. Several tests walk a table whose optional expectation decides the
// branch: a value must be returned, an empty one means the call must throw. The switch for logging
// request bodies is shared by the whole process, so the test that turns it on also turns it off
// again.
void noFamilies(CommandRegistry&) {}

// The smallest concrete JsonCommand: a fixed JSON object and a fixed verbose text, so an output
// shows which path produced it. It overrides nothing for quiet output.
class Probe : public JsonCommand {
public:
    Probe() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "probe"; }
    boost::json::object executeJson(ExecutionContext&) override { return {{"k", 1}}; }
    std::string formatJson(const boost::json::object&, const ConsoleFormatHelper&) override { return "verbose"; }
};

// A flag beats the default format, and the default beats VERBOSE: with --json and a QUIET default
// the answer is JSON. Both flags together are refused, whatever the order of preference.
TEST(Command, OutputFormatOfFlagsElseDefaultElseVerbose) {
    struct Case {
        std::vector<std::string> args;
        std::optional<OutputFormat> defaultFormat;
        std::optional<OutputFormat> expected;  // none: refused
    };
    for (const auto& c : std::vector<Case>{
             {{}, std::nullopt, OutputFormat::VERBOSE},
             {{}, OutputFormat::CSV, OutputFormat::CSV},
             {{"--json"}, OutputFormat::QUIET, OutputFormat::JSON},
             {{"--quiet"}, std::nullopt, OutputFormat::QUIET},
             {{"--quiet", "--json"}, std::nullopt, std::nullopt},
         }) {
        // Probe and options are made anew for each row, so flags parsed for one row cannot reach
        // the next.
        Probe probe;
        CommandOptions options;
        // init declares the probe's options on the options object, so it has to come before parse.
        probe.init(options);
        options.parse(c.args);
        if (c.expected) {
            EXPECT_EQ(probe.getCommandOutputFormat(c.defaultFormat), *c.expected);
        } else {
            try {
                // The clash of the two flags is reported when the format is asked for, not while
                // parsing: parse runs outside this try, and an exception from it would fail the
                // test.
                probe.getCommandOutputFormat(c.defaultFormat);
                ADD_FAILURE();
            } catch (const ParameterException& e) {
                EXPECT_STREQ(e.what(), "Only one option (--quiet or --json) must be specified");
            }
        }
    }
}

TEST(Command, ScopeOptionAndQuietJson) {
    Probe probe;
    CommandOptions options;
    probe.init(options);
    // --scope takes the next word as its value, while --quiet stands alone.
    options.parse({"--scope", "s1", "--quiet"});
    EXPECT_EQ(probe.getScope(), "s1");
    CommandHarness harness(noFamilies);
    // Under --quiet the command returns an empty text: neither the JSON object nor the "verbose"
    // text of formatJson comes through.
    EXPECT_EQ(probe.execute(*harness.context()), "");
}

// TYPE_NAME is the name that toJSON puts into its failure message. The type has no field
// description, so it is converted through a mapper passed in by the caller.
struct Record {
    static constexpr const char* TYPE_NAME = "com.ostrel.test.Record";
    int value;
};

struct Described {
    std::string name;
    std::optional<int> size;
};
// The description lists the fields that the shared mapper can see. A field added to the struct but
// not to this list would be missing from the JSON.
BOOST_DESCRIBE_STRUCT(Described, (), (name, size))

TEST(JsonCommand, ToJsonParsesTheMapperTextAndNamesTheTypeOnFailure) {
    // Returns JSON text, not an object: Record{3} becomes {"value":3,"none":null}, which toJSON
    // then parses. A negative value makes it throw, to reach the failure path.
    auto mapper = [](const Record& r) {
        if (r.value < 0) throw std::runtime_error("negative");
        return "{\"value\":" + std::to_string(r.value) + ",\"none\":null}";
    };
    boost::json::object object = JsonCommand::toJSON(mapper, Record{3});
    EXPECT_EQ(object.at("value").as_int64(), 3);
    // A null written by the mapper survives as a key with a null value, which differs from a key
    // that is absent.
    EXPECT_TRUE(object.at("none").is_null());
    EXPECT_FALSE(object.contains("absent"));
    try {
        JsonCommand::toJSON(mapper, Record{-1});
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        // The whole message is compared, so the mapper's own word "negative" must not appear in
        // it; the type name takes its place.
        EXPECT_STREQ(e.what(), "Failed to serialize JSON object com.ostrel.test.Record");
    }
    // The cast gives the null pointer a type, so that the pointer form of toJSON is chosen. The
    // refusal is an invalid_argument, which is no runtime_error and so stays distinct from a
    // failed serialization.
    EXPECT_THROW(JsonCommand::toJSON(mapper, static_cast<const Record*>(nullptr)), std::invalid_argument);
    // The shared record mapper leaves empty optionals out.
    EXPECT_EQ(JsonCommand::toJSON(Described{"n", std::nullopt}), (boost::json::object{{"name", "n"}}));
    EXPECT_EQ(JsonCommand::toJSON(Described{"n", 3}), (boost::json::object{{"name", "n"}, {"size", 3}}));
}

// An unset and an empty variable both mean VERBOSE. Letter case is ignored but blanks are not
// trimmed: "Json" is accepted, " json" is refused.
TEST(ExecutionContext, DefaultOutputFormatFromQevOutput) {
    struct Case {
        std::optional<std::string> value;
        std::optional<OutputFormat> expected;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, OutputFormat::VERBOSE},
                                           {"", OutputFormat::VERBOSE},
                                           {"Json", OutputFormat::JSON},
                                           {"QUIET", OutputFormat::QUIET},
                                           {"verbose", OutputFormat::VERBOSE},
                                           {"csv", OutputFormat::CSV},
                                           {"yaml", std::nullopt},
                                           {" json", std::nullopt}}) {
        if (c.expected) {
            EXPECT_EQ(ExecutionContext::outputFormatOf(c.value), *c.expected);
        } else {
            EXPECT_THROW(ExecutionContext::outputFormatOf(c.value), std::runtime_error);
        }
    }
}

// The literal text "null" and a blank text both count as having no scope; a real name passes
// through unchanged.
TEST(ExecutionContext, EffectiveScopeNeverNull) {
    EXPECT_EQ(ExecutionContext::effectiveScope(std::nullopt), std::nullopt);
    EXPECT_EQ(ExecutionContext::effectiveScope(std::string("null")), std::nullopt);
    EXPECT_EQ(ExecutionContext::effectiveScope(std::string(" ")), std::nullopt);
    EXPECT_EQ(ExecutionContext::effectiveScope(std::string("project-1")), "project-1");
}

// Switching the scope first shows that the offline token depends neither on the current scope nor
// on the one asked for, be it a flag, a name or an empty optional.
TEST(ExecutionContext, OfflineTokenForEveryScopeForm) {
    CommandHarness harness(noFamilies);
    auto context = harness.context();
    context->setClientConfigurationMode(ClientConfigurationMode::LOCAL_OFFLINE);
    context->switchScope("project-1");
    for (const Token& token : {context->getToken(true), context->getToken(false), context->getToken("project-2"),
                               context->getToken(std::optional<std::string>())}) {
        EXPECT_EQ(token.tokenString, ExecutionContext::localOfflineToken());
        // The largest time point there is, so no comparison with the present finds the token
        // expired.
        EXPECT_EQ(token.tokenExpiration, std::chrono::system_clock::time_point::max());
    }
}

// The command line and the data client hand the local service one placeholder: the data client's token of the local
// environment, drawn once per run (three random lower-case words).
TEST(ExecutionContext, OfflineTokenIsTheDataClientsLocalToken) {
    CommandHarness harness(noFamilies);
    auto first = harness.context();
    // The second context comes from the same harness; an equal token from both shows that the
    // value is not drawn once per context.
    auto second = harness.context();
    first->setClientConfigurationMode(ClientConfigurationMode::LOCAL_OFFLINE);
    second->setClientConfigurationMode(ClientConfigurationMode::LOCAL_OFFLINE);
    const std::string token = first->getToken(false).tokenString;
    EXPECT_EQ(token, ostrel::platform::data::client::DataClientSettingsExt::localEnvironmentToken());
    EXPECT_EQ(second->getToken(true).tokenString, token);
    EXPECT_THAT(token, qev::test::MatchesPattern("[a-z]{5}-[a-z]{5}-[a-z]{5}"));
    EXPECT_NE(token, "local-offline-key");
}

// Tasks run in reverse order of registration: 3 is recorded, the middle one throws, and 1 is still
// recorded, giving {3, 1}. The failure is reported after the remaining tasks have run, under a
// general message instead of "stuck".
TEST(ExecutionContext, TeardownRunsEveryTaskOnceLastFirst) {
    std::vector<int> order;
    CommandHarness harness(noFamilies);
    auto owned = harness.context();
    ExecutionContext& context = *owned;
    context.addTeardownTask([&] { order.push_back(1); });
    context.addTeardownTask([&] { throw std::runtime_error("stuck"); });
    context.addTeardownTask([&] { order.push_back(3); });
    try {
        context.teardown();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to shutdown the actor system");
    }
    EXPECT_EQ(order, (std::vector<int>{3, 1}));
    // The tasks were used up by the first call, even though it threw. This call therefore neither
    // throws nor adds to the two entries.
    context.teardown();
    EXPECT_EQ(order.size(), 2u);
}

TEST(ExecutionContext, HooksAreMissingUntilALayerRegistersThem) {
    // No credentials in the home folder: the data client's runtime cannot be made; services without a local data
    // service factory have no local data service.
    CommandHarness harness(noFamilies);
    auto context = harness.context();
    EXPECT_THROW(context->supplyActorSystem(), std::runtime_error);
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    auto services = harness.services(out, err, in);
    // The harness does provide this factory, so the test has to clear it to see the failure.
    EXPECT_TRUE(services.localDataServiceFactory);
    services.localDataServiceFactory = nullptr;
    // A context can be built without this factory; the error comes when the local service is
    // requested.
    ExecutionContext without(services);
    EXPECT_THROW(without.supplyAndStartLocalDataService(), std::runtime_error);
}

// Every service comes from the services object: the factories given are the ones used, and a missing service is
// refused at once.
TEST(ExecutionContext, ServicesComeFromTheServicesObject) {
    CommandHarness harness(noFamilies);
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in("typed");
    RunServices services = harness.services(out, err, in);
    int actorSystems = 0;
    int localServices = 0;
    // Counting the calls is enough here, so the factory hands back a null actor system.
    services.actorSystemFactory = [&actorSystems](ExecutionContext&) {
        ++actorSystems;
        return std::shared_ptr<ActorSystem>();
    };
    services.localDataServiceFactory = [&localServices](ExecutionContext&) {
        ++localServices;
        // The counter's address serves only as a non-null handle and must not be dereferenced as a
        // service. The empty deleter keeps the shared pointer from freeing a stack variable.
        return std::shared_ptr<LocalDataService>(reinterpret_cast<LocalDataService*>(&localServices), [](auto*) {});
    };
    std::vector<base::http::ClientSettings> connections;
    services.connection = [&connections](const base::http::ClientSettings& settings) {
        connections.push_back(settings);
        return std::make_shared<base::http::HttpConnection>(settings);
    };
    // The home variable points at the harness's own folder, so lookups in the home folder stay
    // inside it. The proxy address carries user, password, host and port, which are checked one by
    // one below.
    services.environment = EnvironmentVariables::of({{"QEV_OUTPUT", "csv"},
                                                     {"OSTREL_LOCAL_FOLDER", "/data"},
                                                     {base::sys::HOME_VARIABLE, harness.home().path().string()},
                                                     {"HTTPS_PROXY", "http://user:pw@proxy.example:3128"}});
    // Declared after the counters and the vector that the factories capture by reference, so it is
    // destroyed before them.
    ExecutionContext context(services);
    // One connection for the run, through the run's proxy, with the program's user agent.
    EXPECT_EQ(context.getConnection(), context.getConnection());
    // An assertion that ends the test, because the lines below index the vector and then
    // dereference the proxy.
    ASSERT_EQ(connections.size(), 1u);
    ASSERT_TRUE(connections[0].proxy);
    EXPECT_EQ(connections[0].proxy->host, "proxy.example");
    EXPECT_EQ(connections[0].proxy->port, 3128);
    EXPECT_EQ(connections[0].proxy->password, "pw");
    EXPECT_EQ(connections[0].userAgent, AppInfo::getUserAgent());
    EXPECT_EQ(context.getDefaultOutputFormat(), OutputFormat::CSV);
    EXPECT_EQ(context.getLocalDataServiceFolder(), "/data");
    context.supplyActorSystem();
    EXPECT_EQ(actorSystems, 1);
    context.supplyAndStartLocalDataService();
    // The second call must reuse the running service, which keeps the count at 1.
    context.supplyAndStartLocalDataService();
    EXPECT_EQ(localServices, 1);
    std::string word;
    context.input() >> word;
    EXPECT_EQ(word, "typed");
    context.output().result("result");
    context.console().printError("broken");
    EXPECT_LINES(out.str(), "result\n");
    EXPECT_LINES(err.str(), "ERROR: broken\n");

    // Unlike the local data service factory, a missing token source is refused by the constructor
    // itself.
    services.tokenSource = nullptr;
    EXPECT_THROW(ExecutionContext{services}, std::invalid_argument);
}

// setupLogLevel changes a process-wide switch that logBodies reads back. Of the four words only
// "body" turns it on.
TEST(LoggerUtils, OnlyBodyVerbosityLogsRequestBodies) {
    for (const auto& [value, bodies] : std::vector<std::pair<std::string, bool>>{
             {"body", true}, {"headers", false}, {"startup", false}, {"off", false}}) {
        LoggerUtils::setupLogLevel(*EnvironmentVariables::of({{"QEV_VERBOSE", value}}));
        EXPECT_EQ(base::http::logBodies(), bodies) << value;
    }
    // With no variable set the switch goes back to off, so later tests in the same process do not
    // inherit a value from the loop.
    LoggerUtils::setupLogLevel(*EnvironmentVariables::of({}));
    EXPECT_FALSE(base::http::logBodies());
}

// A text of blanks alone counts as unset, but other values are not trimmed: "body" is accepted in
// any letter case and "body " is refused. Rows that expect a refusal must carry a value, since the
// failure branch dereferences it.
TEST(LoggerUtils, LevelFromQevVerbose) {
    struct Case {
        std::optional<std::string> value;
        std::optional<LogLevel> expected;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, LogLevel::OFF},
                                           {"", LogLevel::OFF},
                                           {" \t", LogLevel::OFF},
                                           {"off", LogLevel::OFF},
                                           {"headers", LogLevel::HEADERS},
                                           {"body", LogLevel::BODY},
                                           {"startup", LogLevel::STARTUP},
                                           {"Body", LogLevel::BODY},
                                           {"HEADERS", LogLevel::HEADERS},
                                           {"body ", std::nullopt},
                                           {"all", std::nullopt}}) {
        if (c.expected) {
            EXPECT_EQ(LoggerUtils::logLevelOf(c.value), *c.expected);
        } else {
            try {
                LoggerUtils::logLevelOf(c.value);
                ADD_FAILURE() << *c.value;
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()),
                          "QEV_VERBOSE accepts values headers, body, startup, off but \"" + *c.value + "\" was given");
            }
        }
    }
}

TEST(AppInfo, VersionTexts) {
    // With number 1.2.3 and build id abc the version reads 1.2.3(abc), and the user agent QEV CLI
    // 1.2.3(abc).
    EXPECT_EQ(AppInfo::getVersion(), AppInfo::getVersionNumber() + "(" + QEV_BUILD_ID + ")");
    EXPECT_EQ(AppInfo::getUserAgent(), "QEV CLI " + AppInfo::getVersion());
    // Three dotted numbers are required; the open end of the pattern admits a suffix after them.
    EXPECT_THAT(AppInfo::getVersionNumber(), qev::test::MatchesPattern("[0-9]+\\.[0-9]+\\.[0-9]+.*"));
}

}  // namespace
