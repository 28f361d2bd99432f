/*
 * Pins the exact bytes that styled strings and consoles produce, down to the order of the escape
 * sequences. The string tests compare renderings, equality and the stripping of codes. The
 * PrintStreamConsole tests mostly write into a string stream and compare everything it received,
 * because the console itself adds the warning colour and the newline. The last tests check that
 * the quiet console never runs a message callable, and which console consoleFor picks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "base/console/Terminal.h"
#include "platform/data/local/dataservice/tools/utils/AnsiColorString.h"
#include "platform/data/local/dataservice/tools/utils/ConsoleUtils.h"
#include "platform/data/local/dataservice/tools/utils/OutputConsole.h"

namespace ostrel::platform::data::local::dataservice::tools::utils {
namespace {

// A std::string rather than a char array, so that ESC + "[0m" concatenates; two literals joined by
// + would not compile.
const std::string ESC = "\x1b";

TEST(AnsiColorStringTest, RendersResetsAndSequencesInCallOrder) {
    struct Case {
        AnsiColorString value;
        std::string rendered;
    };
    // A rendering is a reset, the codes in call order, the text and a final reset: yellow().bold()
    // puts 33 before 1, bold().yellow() the reverse. Empty text still keeps its codes and both
    // resets.
    const std::vector<Case> cases = {
        {AnsiColorString("abc"), ESC + "[0mabc" + ESC + "[0m"},
        {AnsiColorString("abc").yellow().bold(), ESC + "[0m" + ESC + "[33m" + ESC + "[1mabc" + ESC + "[0m"},
        {AnsiColorString("abc").bold().yellow(), ESC + "[0m" + ESC + "[1m" + ESC + "[33mabc" + ESC + "[0m"},
        {AnsiColorString("").green(), ESC + "[0m" + ESC + "[32m" + ESC + "[0m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toString(), c.rendered);
        EXPECT_EQ(ansiColorStringToString(c.value), c.rendered);
    }
}

TEST(AnsiColorStringTest, IsAnImmutableValue) {
    const AnsiColorString plain = stringToAnsiColorString("x");
    const auto bold = plain.bold();
    EXPECT_EQ(plain.controlString(), "");
    EXPECT_EQ(bold.string(), "x");
    EXPECT_EQ(bold.controlString(), ESC + "[1m");
    EXPECT_EQ(bold, AnsiColorString("x").bold());
    EXPECT_NE(bold, plain);
    // Equality looks at the codes in order, so two values that would look alike on a terminal
    // still differ.
    EXPECT_NE(AnsiColorString("x").bold().yellow(), AnsiColorString("x").yellow().bold());
    // The two equal bold values must also hash alike to collapse into one element; with plain that
    // leaves two.
    std::unordered_set<AnsiColorString> set{bold, AnsiColorString("x").bold(), plain};
    EXPECT_EQ(set.size(), 2u);
}

TEST(RemoveAnsiControlTest, RemovesDigitOnlySequencesOnly) {
    struct Case {
        std::string in;
        std::string out;
    };
    // A sequence goes only when it is ESC, [, digits or nothing, then m. The semicolon in 1;33
    // keeps that one, and so does a missing m at the end of the text. After a doubled ESC the
    // match has to start again at the second one, which leaves the first in place.
    const std::vector<Case> cases = {
        {ESC + "[0m" + "a" + ESC + "[33m" + "b" + ESC + "[m", "ab"},
        {ESC + "[1;33m" + "a", ESC + "[1;33m" + "a"},
        {"no codes", "no codes"},
        {ESC + "[", ESC + "["},
        {ESC + "[12", ESC + "[12"},
        {ESC + ESC + "[1mx", ESC + "x"},
        {"caf\xc3\xa9" + ESC + "[32m", "caf\xc3\xa9"},
    };
    for (const auto& c : cases) EXPECT_EQ(removeAnsiControl(c.in), c.out) << c.in;
}

TEST(PrintStreamConsoleTest, ColoursOnKeepStylesAndWarnsInYellow) {
    std::ostringstream out;
    PrintStreamConsole console(out, true);
    console.info(AnsiColorString("hello").bold());
    console.warn("careful");
    EXPECT_EQ(out.str(),
              ESC + "[0m" + ESC + "[1mhello" + ESC + "[0m\n" + ESC + "[0m" + ESC + "[33mcareful" + ESC + "[0m\n");
}

TEST(PrintStreamConsoleTest, WarningOfAStyledTextNestsTheCodes) {
    std::ostringstream out;
    PrintStreamConsole console(out, true);
    // The text is already rendered when warn gets it as a plain string, so its own leading reset
    // follows the yellow code and ends the yellow before x.
    const auto inner = AnsiColorString("x").bold().toString();
    console.warn(inner);
    EXPECT_EQ(out.str(), ESC + "[0m" + ESC + "[33m" + inner + ESC + "[0m\n");
}

TEST(PrintStreamConsoleTest, ColoursOffPrintBareLines) {
    std::ostringstream out;
    PrintStreamConsole console(out, false);
    console.warn("careful");
    console.info(AnsiColorString("a").yellow().bold());
    console.info(std::string("plain"));
    EXPECT_EQ(out.str(), "careful\na\nplain\n");
}

TEST(PrintStreamConsoleTest, EvaluatesAMessageOnceAndAFailureReachesTheCaller) {
    std::ostringstream out;
    PrintStreamConsole console(out, false);
    int calls = 0;
    // The callable counts its own runs, so evaluating it once to test and once to print would show
    // as 2.
    console.info([&] {
        ++calls;
        return std::string("once");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(console.warn([]() -> std::string { throw std::runtime_error("bad message"); }), std::runtime_error);
    // The failed warning left no trace: its message was evaluated before anything was written.
    EXPECT_EQ(out.str(), "once\n");
}

TEST(PrintStreamConsoleTest, AStreamThatFailsDoesNotStopTheCaller) {
    struct FailingBuffer : std::streambuf {
        // The buffer has no put area, so each character comes here, and returning eof makes the
        // write fail.
        int_type overflow(int_type) override { return traits_type::eof(); }
    } buffer;
    std::ostream broken(&buffer);
    broken.exceptions(std::ios::badbit);  // every write fails and throws
    PrintStreamConsole console(broken, false);
    EXPECT_NO_THROW(console.info("lost"));
    // A stream keeps badbit until it is cleared, so a second call also covers a stream that has
    // failed before.
    EXPECT_NO_THROW(console.info("lost again"));
}

TEST(PrintStreamConsoleTest, LinesFromSeveralThreadsStayWhole) {
    std::ostringstream out;
    PrintStreamConsole console(out, false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it, while console is shared by
        // reference and outlives the joined threads.
        threads.emplace_back([&console, t] {
            for (int i = 0; i < 200; ++i) console.info(std::string(40, static_cast<char>('a' + t)));
        });
    }
    for (auto& thread : threads) thread.join();
    // The stream is read only after the joins, since nothing else would order this read after the
    // writes.
    std::istringstream lines(out.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // This stops the test on an empty line too, so that front() below has a character to read.
        ASSERT_EQ(line.size(), 40u);
        // Each thread writes a single letter, a to d, so a line mixed from two threads would hold
        // a second letter. The total is 4 threads times 200 lines, 800.
        EXPECT_EQ(line, std::string(40, line.front()));
    }
    EXPECT_EQ(count, 800);
}

TEST(QuietConsoleTest, NeverEvaluatesAMessage) {
    auto console = QuietConsole::instance();
    EXPECT_EQ(console, QuietConsole::instance());
    bool called = false;
    console->info([&] {
        called = true;
        return std::string("x");
    });
    // This callable would also throw if it ran, so an evaluation shows twice over.
    console->warn([&]() -> std::string {
        called = true;
        throw std::runtime_error("never");
    });
    EXPECT_FALSE(called);
}

TEST(ConsoleForTest, QuietGivesTheQuietConsole) {
    EXPECT_NE(dynamic_cast<QuietConsole*>(consoleFor(true).get()), nullptr);
    auto loud = std::dynamic_pointer_cast<PrintStreamConsole>(consoleFor(false));
    // The cast gives null for another console type, and the check below dereferences the pointer.
    ASSERT_NE(loud, nullptr);
    // Colours exactly when standard output takes styles (never when it is a file or a pipe, nor with NO_COLOR).
    EXPECT_EQ(loud->enableAnsiColors(), base::console::stdoutStyled());
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::tools::utils
