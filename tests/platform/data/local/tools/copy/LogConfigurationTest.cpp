// The configuration log, the first step of every copy: its lines through the command's console, with and without
// colours and in quiet mode.

#include <gmock/gmock.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/tools/copy/FilterParser.h"
#include "platform/data/local/dataservice/tools/copy/LogConfiguration.h"
#include "platform/data/local/dataservice/tools/utils/OutputConsole.h"
#include "platform/data/local/tools/copy/CopyFixture.h"

namespace ostrel::platform::data::local::tools::copytest {
namespace {

namespace utils = dataservice::tools::utils;

const std::string ESC = "\x1b";

// Mirrors the styled output byte for byte: a reset, the bold code, the text, a closing reset, and
// the line break after the styling has ended.
std::string bold(const std::string& text) {
    return ESC + "[0m" + ESC + "[1m" + text + ESC + "[0m\n";
}

// A create command whose console is the test's.
class LoggedCopy : public copy::CopyInitAndPull {
public:
    LoggedCopy(base::runtime::Runtime& runtime, std::shared_ptr<utils::OutputConsole> console)
        : CopyInitAndPull(zri::ZRI::fromString("zri:ostrel:data::org:cat"), runtime) {
        // Assigned in the body because console_ is inherited and cannot appear in this class's
        // initializer list. It replaces whatever the base constructor set, before the command is
        // used.
        console_ = std::move(console);
    }
};

class LogConfigurationTest : public ::testing::Test {
protected:
    LogConfigurationTest() { copyTestHome(); }

    // Builds a new command for each call, so nothing carries over between calls and the same
    // configure function can be run for both plain and coloured output. The stream is declared
    // before the command and so outlives the console that writes to it.
    std::string log(bool colours, const std::function<void(LoggedCopy&)>& configure = nullptr) {
        std::ostringstream out;
        LoggedCopy command(runtime_, std::make_shared<utils::PrintStreamConsole>(out, colours));
        if (configure) configure(command);
        copy::LogConfiguration(command).execute();
        return out.str();
    }

    base::runtime::Runtime runtime_{base::runtime::RuntimeOptions{"log-test", nullptr, 1}};
};

TEST_F(LogConfigurationTest, WithoutSelectionOrFiltersOnlyTheSource) {
    EXPECT_EQ(log(true), bold("Source catalog: zri:ostrel:data::org:cat"));
    EXPECT_EQ(log(false), "Source catalog: zri:ostrel:data::org:cat\n");
}

TEST_F(LogConfigurationTest, ExcludedLayersAloneAreYellowAndBold) {
    const auto text = log(true, [](LoggedCopy& command) { command.withExcludedLayers({"[stream]", "roads"}); });
    // Colour and weight are separate codes after one reset, yellow first and then bold, and a
    // single reset closes both. The source line before it stays merely bold.
    EXPECT_EQ(text, bold("Source catalog: zri:ostrel:data::org:cat") + ESC + "[0m" + ESC + "[33m" + ESC +
                        "[1mExcluded layers: [stream], roads" + ESC + "[0m\n");
}

TEST_F(LogConfigurationTest, SelectionAndOneLinePerFilterInTheCommandsOrder) {
    const auto configure = [](LoggedCopy& command) {
        command.withLayers({"b", "[versioned]"});
        command.withExcludedLayers({"c"});
        // Four arguments give three filter lines: both entries for "a" share one key and so one
        // line, which brings the total to six with the source, included and excluded lines.
        command.withFilters(copy::FilterParser().parseFilters(
            {"b=list:p1,p2", "[ostreltile]=bounding-box:52.5,52.4,13.5,13.3:12", "a=regex:^x", "a=list:y"}));
    };
    std::vector<std::string> lines;
    std::istringstream plain(log(false, configure));
    for (std::string line; std::getline(plain, line);) lines.push_back(line);
    // Asserted rather than expected, because the indexing below would read past the end if lines
    // were missing.
    ASSERT_EQ(lines.size(), 6u) << log(false, configure);
    EXPECT_EQ(lines[0], "Source catalog: zri:ostrel:data::org:cat");
    // Names come out sorted and not as given: "[" has a lower character code than "b", so the
    // wildcard leads.
    EXPECT_EQ(lines[1], "Included layers: [versioned], b");
    EXPECT_EQ(lines[2], "Excluded layers: c");
    // Keys as written (a wildcard unchanged), each with the filter's display text.
    EXPECT_EQ(lines[3].rfind("Using filter: [ostreltile] => BoundingBoxFilter(", 0), 0u) << lines[3];
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the rest of the line is left open.
    EXPECT_EQ(lines[4].rfind("Using filter: a => ", 0), 0u) << lines[4];
    EXPECT_THAT(lines[4], ::testing::HasSubstr("RegexFilter(^x)"));
    EXPECT_EQ(lines[5].rfind("Using filter: b => ListFilter(", 0), 0u) << lines[5];
    // With colours each line is styled whole.
    const auto coloured = log(true, configure);
    EXPECT_THAT(coloured, ::testing::HasSubstr(bold("Included layers: [versioned], b")));
    EXPECT_THAT(coloured, ::testing::HasSubstr(ESC + "[0m" + ESC + "[1mUsing filter: b => ListFilter("));
}

TEST_F(LogConfigurationTest, AnEmptyIncludeListIsStillShown) {
    // An include list that was set but is empty differs from one never set, which prints no line
    // at all.
    const auto text = log(false, [](LoggedCopy& command) { command.withLayers({}); });
    EXPECT_EQ(text, "Source catalog: zri:ostrel:data::org:cat\nIncluded layers: \n");
}

TEST_F(LogConfigurationTest, QuietPrintsNothing) {
    LoggedCopy command(runtime_, utils::QuietConsole::instance());
    command.withExcludedLayers({"c"});
    // The quiet console is not given a stream to inspect, so the process's standard output is
    // captured, starting before the step runs.
    testing::internal::CaptureStdout();
    copy::LogConfiguration(command).execute();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
