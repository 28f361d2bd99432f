// Notices a user must act on: shown once per key in the process, whatever the log level, where the command line
// points them; a warning of that kind shows in the log instead where the log shows warnings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocalDbTestSupport.h"
#include "platform/data/local/common/db/Logging.h"

namespace notices_test {

using namespace localdb_test;

namespace {

// The notices written while the object lives, in its place of the command line's standard error.
class NoticeCapture {
public:
    NoticeCapture() {
        db::setNoticeSink([this](const std::string& text) { written.push_back(text); });
    }
    ~NoticeCapture() { db::setNoticeSink({}); }
    NoticeCapture(const NoticeCapture&) = delete;
    NoticeCapture& operator=(const NoticeCapture&) = delete;

    std::vector<std::string> written;
};

TEST(Notices, EachKeyIsToldOnceInTheProcess) {
    NoticeCapture notices;
    db::noticeOnce("notices-test first", "first text");
    db::noticeOnce("notices-test first", "first text, again");
    db::noticeOnce("notices-test second", "second text");
    db::noticeOnce("notices-test first", "first text, once more");
    EXPECT_EQ(notices.written, (std::vector<std::string>{"first text", "second text"}));
}

// Without the log (its level off, as without QEV_VERBOSE) the warning is a notice; with the log showing warnings it
// is the log's line and no notice. Either way once per key.
TEST(Notices, AWarningToActOnIsANoticeUnlessTheLogShowsIt) {
    const std::string name = "com.ostrel.test.NoticesTestLogger";
    NoticeCapture notices;
    const auto logger = db::namedLogger(name);
    const auto level = logger->level();
    logger->set_level(spdlog::level::off);
    db::warnOnce(logger, "notices-test unlogged", "told as a notice");
    db::warnOnce(logger, "notices-test unlogged", "told as a notice, again");
    logger->set_level(level);
    EXPECT_EQ(notices.written, (std::vector<std::string>{"told as a notice"}));

    LogCapture log(name);
    db::warnOnce(logger, "notices-test logged", "told in the log");
    db::warnOnce(logger, "notices-test logged", "told in the log, again");
    // With "\n" ends: the log ends its lines as the system does.
    auto lines = log.lines();
    for (auto& line : lines) std::erase(line, '\r');
    EXPECT_EQ(lines, (std::vector<std::string>{"warning told in the log\n"}));
    EXPECT_EQ(notices.written, (std::vector<std::string>{"told as a notice"}));
}

}  // namespace

}  // namespace notices_test
