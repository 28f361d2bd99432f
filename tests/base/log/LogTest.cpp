/*
 * Captures formatted log output in a string stream and checks its text. The fixture points the
 * shared log sink at its own stream before a test, and afterwards turns the level off and removes
 * the sink. A test that expects output therefore raises the root level itself. The header masking
 * cases call plain functions and need no fixture.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <regex>
#include <sstream>
#include <thread>

#include "base/LineSeparator.h"
#include "base/log/Log.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
        base::log::setSink(sink_);
    }
    // The sink keeps a reference to out_, which dies with the fixture, so it is detached while the
    // stream still exists.
    void TearDown() override {
        base::log::setRootLevel(spdlog::level::off);
        base::log::setSink(nullptr);
    }

    std::ostringstream out_;
    spdlog::sink_ptr sink_;
};

}  // namespace

TEST_F(LogTest, OffUntilTurnedOn) {
    auto logger = base::log::getLogger("Quiet");
    logger->debug("hidden {}", 1);
    logger->error("hidden too");
    EXPECT_EQ(out_.str(), "");
    base::log::setRootLevel(spdlog::level::debug);
    // This logger was fetched before the level was raised, so a level change has to reach loggers
    // already handed out.
    logger->debug("shown");
    EXPECT_NE(out_.str().find("shown"), std::string::npos);
    EXPECT_EQ(base::log::getLogger("Quiet"), logger);
}

TEST_F(LogTest, LineFormatHasLevelTimeThreadSourceNameAndMessage) {
    base::log::setRootLevel(spdlog::level::debug);
    base::log::getLogger("ClientFactory")->debug("Sending {} to {}", "GET", "/app/me");
    // The line ends as command output does ("\r\n" on Windows).
    std::regex line(
        R"(\[DEBUG\] \[\d\d\.\d\d/\d{4} \d\d:\d\d:\d\d,\d{3}\] \[main\] \[-\] - ClientFactory Sending GET to /app/me)" +
        std::string(base::LINE_SEPARATOR));
    // regex_match has to cover the whole output, so a stray character or a second line fails the
    // test.
    EXPECT_TRUE(std::regex_match(out_.str(), line)) << out_.str();
}

TEST_F(LogTest, ThreadNameAndSourceArePerThread) {
    base::log::setRootLevel(spdlog::level::debug);
    auto logger = base::log::getLogger("Worker");
    std::thread([&] {
        base::log::setCurrentThreadName("blocking-io-dispatcher-1");
        base::log::SourceScope source("qev/user/download");
        logger->info("busy");
    }).join();
    // This thread sets no name, so its line is expected to carry one starting with "thread-". Both
    // threads are joined before the stream is read, so no writer is left.
    std::thread([&] { logger->warn("unnamed"); }).join();
    auto text = out_.str();
    EXPECT_NE(text.find("[INFO] ["), std::string::npos) << text;
    EXPECT_NE(text.find("] [blocking-io-dispatcher-1] [qev/user/download] - Worker busy"), std::string::npos) << text;
    EXPECT_NE(text.find("[WARN]"), std::string::npos) << text;
    EXPECT_NE(text.find("] [thread-"), std::string::npos) << text;
    // The source was set on another thread, so this one still reads "-".
    EXPECT_EQ(base::log::currentSource(), "-");
}

TEST(LogMask, SecretHeadersAreMasked) {
    struct Case {
        std::string name;
        bool secret;
    };
    for (const auto& c : std::vector<Case>{{"Authorization", true},
                                           {"authorization", true},
                                           {"PROXY-AUTHORIZATION", true},
                                           {"Accept", false},
                                           {"X-Request-ID", false}}) {
        EXPECT_EQ(base::log::isSecretHeader(c.name), c.secret) << c.name;
        EXPECT_EQ(base::log::maskHeaderValue(c.name, "Bearer abc"), c.secret ? "****" : "Bearer abc") << c.name;
    }
}
