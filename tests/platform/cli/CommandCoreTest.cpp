// Command bases, execution context and logging switches.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/http/HttpClient.h"
#include "platform/cli/AppInfo.h"
#include "platform/cli/Command.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/LoggerUtils.h"
#include "support/ScopedEnv.h"

namespace {

using namespace ostrel::platform::cli;

class Probe : public JsonScopedCommand {
public:
    std::string getDescription() const override { return "probe"; }
    boost::json::object executeJson(ExecutionContext&) override { return {{"k", 1}}; }
    std::string formatJson(const boost::json::object&) override { return "verbose"; }
};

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
        Probe probe;
        CommandOptions options;
        probe.init(options);
        options.parse(c.args);
        if (c.expected) {
            EXPECT_EQ(probe.getCommandOutputFormat(c.defaultFormat), *c.expected);
        } else {
            try {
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
    options.parse({"--scope", "s1", "--quiet"});
    EXPECT_EQ(probe.getScope(), "s1");
    ExecutionContext context;
    EXPECT_EQ(probe.execute(context), "");
}

struct Record {
    static constexpr const char* TYPE_NAME = "com.ostrel.test.Record";
    int value;
};

struct Described {
    std::string name;
    std::optional<int> size;
};
BOOST_DESCRIBE_STRUCT(Described, (), (name, size))

TEST(JsonCommand, ToJsonParsesTheMapperTextAndNamesTheTypeOnFailure) {
    auto mapper = [](const Record& r) {
        if (r.value < 0) throw std::runtime_error("negative");
        return "{\"value\":" + std::to_string(r.value) + ",\"none\":null}";
    };
    boost::json::object object = JsonCommand::toJSON(mapper, Record{3});
    EXPECT_EQ(object.at("value").as_int64(), 3);
    EXPECT_TRUE(object.at("none").is_null());
    EXPECT_FALSE(object.contains("absent"));
    try {
        JsonCommand::toJSON(mapper, Record{-1});
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to serialize JSON object com.ostrel.test.Record");
    }
    EXPECT_THROW(JsonCommand::toJSON(mapper, static_cast<const Record*>(nullptr)), std::invalid_argument);
    // The shared record mapper leaves empty optionals out.
    EXPECT_EQ(JsonCommand::toJSON(Described{"n", std::nullopt}), (boost::json::object{{"name", "n"}}));
    EXPECT_EQ(JsonCommand::toJSON(Described{"n", 3}), (boost::json::object{{"name", "n"}, {"size", 3}}));
}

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

TEST(ExecutionContext, EffectiveScopeNeverNull) {
    EXPECT_EQ(ExecutionContext::effectiveScope(std::nullopt), std::nullopt);
    EXPECT_EQ(ExecutionContext::effectiveScope(std::string("null")), std::nullopt);
    EXPECT_EQ(ExecutionContext::effectiveScope(std::string(" ")), std::nullopt);
    EXPECT_EQ(ExecutionContext::effectiveScope(std::string("project-1")), "project-1");
}

TEST(ExecutionContext, OfflineTokenForEveryScopeForm) {
    ExecutionContext context;
    context.setClientConfigurationMode(ClientConfigurationMode::LOCAL_OFFLINE);
    context.scope = "project-1";
    for (const Token& token : {context.getToken(true), context.getToken(false), context.getToken("project-2"),
                               context.getToken(std::optional<std::string>())}) {
        EXPECT_EQ(token.tokenString, ExecutionContext::LOCAL_OFFLINE_TOKEN);
        EXPECT_EQ(token.tokenExpiration, std::chrono::system_clock::time_point::max());
    }
    EXPECT_EQ(std::string(ExecutionContext::LOCAL_OFFLINE_TOKEN).size(), 17u);
}

TEST(ExecutionContext, TeardownRunsEveryTaskOnceLastFirst) {
    std::vector<int> order;
    ExecutionContext context;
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
    context.teardown();
    EXPECT_EQ(order.size(), 2u);
}

TEST(ExecutionContext, HooksAreMissingUntilALayerRegistersThem) {
    ExecutionContext context;
    EXPECT_THROW(context.supplyActorSystem(), std::runtime_error);
    EXPECT_THROW(context.supplyAndStartLocalDataService(), std::runtime_error);
}

TEST(LoggerUtils, OnlyBodyVerbosityLogsRequestBodies) {
    for (const auto& [value, bodies] : std::vector<std::pair<std::string, bool>>{
             {"body", true}, {"headers", false}, {"startup", false}, {"off", false}}) {
        qev::test::ScopedEnv verbose("QEV_VERBOSE", value);
        LoggerUtils::setupLogLevel();
        EXPECT_EQ(base::http::logBodies(), bodies) << value;
    }
    qev::test::ScopedEnv off("QEV_VERBOSE", std::nullopt);
    LoggerUtils::setupLogLevel();
    EXPECT_FALSE(base::http::logBodies());
}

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
                                           {"Body", std::nullopt},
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
    EXPECT_EQ(AppInfo::getVersion(), AppInfo::getVersionNumber() + "(" + QEV_BUILD_ID + ")");
    EXPECT_EQ(AppInfo::getUserAgent(), "QEV CLI " + AppInfo::getVersion());
    EXPECT_THAT(AppInfo::getVersionNumber(), ::testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+.*"));
}

}  // namespace
