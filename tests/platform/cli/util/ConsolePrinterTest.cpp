#include <gtest/gtest.h>

#include <sstream>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOutput.h"
#include "platform/cli/OutputFormat.h"
#include "platform/cli/util/ConsolePrinter.h"

namespace console_printer_test {

using namespace ostrel::platform::cli;

namespace {

const std::string NL = base::LINE_SEPARATOR;

// A run's output captured in string streams, with the format, the human flag and the terminal flag of standard
// error given.
class ConsolePrinterTest : public ::testing::Test {
protected:
    ConsolePrinter& run(OutputFormat format, bool human, bool stderrIsTerminal = true) {
        out_.str("");
        err_.str("");
        output_ = std::make_unique<CommandOutput>(out_, err_, ConsoleStyles{.out = true, .err = stderrIsTerminal});
        output_->setFormat(format, human);
        printer_ = std::make_unique<ConsolePrinter>(*output_);
        return *printer_;
    }

    std::ostringstream out_;
    std::ostringstream err_;
    std::unique_ptr<CommandOutput> output_;
    std::unique_ptr<ConsolePrinter> printer_;
};

}  // namespace

TEST_F(ConsolePrinterTest, DefaultWarningAndDeprecationOnlyInVerboseOutput) {
    for (auto format : {OutputFormat::JSON, OutputFormat::QUIET, OutputFormat::CSV}) {
        auto& printer = run(format, false);
        printer.printDefault("text");
        printer.printWarning("careful");
        printer.printDeprecation("old");
        EXPECT_EQ(out_.str(), "") << base::text::enumText(format);
        EXPECT_EQ(err_.str(), "") << base::text::enumText(format);
    }
    auto& plain = run(OutputFormat::VERBOSE, false);
    plain.printDefault("text");
    plain.printDefault("ends" + NL);
    plain.printWarning("careful");
    plain.printDeprecation("old");
    EXPECT_EQ(out_.str(), "text" + NL + "ends" + NL + NL + "WARNING: careful" + NL + "DEPRECATION: old" + NL);
    run(OutputFormat::VERBOSE, true).printWarning("careful");
    EXPECT_EQ(out_.str(), "\x1b[1m\x1b[33mWARNING: \x1b[0mcareful" + NL);
}

TEST_F(ConsolePrinterTest, ErrorsAndStderrWarningsInEveryFormat) {
    for (auto format : {OutputFormat::JSON, OutputFormat::QUIET, OutputFormat::VERBOSE, OutputFormat::CSV}) {
        auto& printer = run(format, false);
        printer.printError("broken");
        printer.printWarningToStderr("missing");
        EXPECT_EQ(out_.str(), "") << base::text::enumText(format);
        EXPECT_EQ(err_.str(), "ERROR: broken" + NL + "WARNING: missing" + NL) << base::text::enumText(format);
    }
    run(OutputFormat::VERBOSE, true).printError("broken");
    EXPECT_EQ(err_.str(), "\x1b[31mERROR: \x1b[0mbroken" + NL);

    // Standard error that is no terminal (a log file, a pipe) gets no escape codes.
    auto& piped = run(OutputFormat::VERBOSE, true, false);
    piped.printError("broken");
    piped.printWarningToStderr("missing");
    EXPECT_EQ(err_.str(), "ERROR: broken" + NL + "WARNING: missing" + NL);
}

TEST_F(ConsolePrinterTest, FormatHelperFollowsTheRunsHumanFlag) {
    EXPECT_EQ(run(OutputFormat::VERBOSE, true).format().bold("x"), "\x1b[1mx\x1b[22m");
    EXPECT_EQ(run(OutputFormat::VERBOSE, false).format().bold("x"), "x");
}

}  // namespace console_printer_test
