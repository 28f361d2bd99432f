#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "base/LineSeparator.h"
#include "platform/cli/OutputFormat.h"
#include "platform/cli/util/ConsolePrinter.h"

using namespace ostrel::platform::cli;

namespace {

const std::string NL = base::LINE_SEPARATOR;

// Captures standard output and standard error for one test and restores the run's output afterwards.
class ConsolePrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldOut_ = std::cout.rdbuf(out_.rdbuf());
        oldErr_ = std::cerr.rdbuf(err_.rdbuf());
    }
    void TearDown() override {
        std::cout.rdbuf(oldOut_);
        std::cerr.rdbuf(oldErr_);
        RunOutput::format = OutputFormat::VERBOSE;
        RunOutput::human = true;
    }
    void run(OutputFormat format, bool human) {
        RunOutput::format = format;
        RunOutput::human = human;
        out_.str("");
        err_.str("");
    }

    std::ostringstream out_;
    std::ostringstream err_;
    std::streambuf* oldOut_ = nullptr;
    std::streambuf* oldErr_ = nullptr;
};

}  // namespace

TEST_F(ConsolePrinterTest, DefaultWarningAndDeprecationOnlyInVerboseOutput) {
    for (auto format : {OutputFormat::JSON, OutputFormat::QUIET, OutputFormat::CSV}) {
        run(format, false);
        ConsolePrinter::printDefault("text");
        ConsolePrinter::printWarning("careful");
        ConsolePrinter::printDeprecation("old");
        EXPECT_EQ(out_.str(), "") << toString(format);
        EXPECT_EQ(err_.str(), "") << toString(format);
    }
    run(OutputFormat::VERBOSE, false);
    ConsolePrinter::printDefault("text");
    ConsolePrinter::printDefault("ends" + NL);
    ConsolePrinter::printWarning("careful");
    ConsolePrinter::printDeprecation("old");
    EXPECT_EQ(out_.str(), "text" + NL + "ends" + NL + NL + "WARNING: careful" + NL + "DEPRECATION: old" + NL);
    run(OutputFormat::VERBOSE, true);
    ConsolePrinter::printWarning("careful");
    EXPECT_EQ(out_.str(), "\x1b[1m\x1b[33mWARNING: \x1b[0mcareful" + NL);
}

TEST_F(ConsolePrinterTest, ErrorsAndStderrWarningsInEveryFormat) {
    for (auto format : {OutputFormat::JSON, OutputFormat::QUIET, OutputFormat::VERBOSE, OutputFormat::CSV}) {
        run(format, false);
        ConsolePrinter::printError("broken");
        ConsolePrinter::printWarningToStderr("missing");
        EXPECT_EQ(out_.str(), "") << toString(format);
        EXPECT_EQ(err_.str(), "ERROR: broken" + NL + "WARNING: missing" + NL) << toString(format);
    }
    run(OutputFormat::VERBOSE, true);
    ConsolePrinter::printError("broken");
    EXPECT_EQ(err_.str(), "\x1b[31mERROR: \x1b[0mbroken" + NL);

    // Standard error that is no terminal (a log file, a pipe) gets no escape codes.
    run(OutputFormat::VERBOSE, true);
    RunOutput::stderrIsTerminal = false;
    ConsolePrinter::printError("broken");
    ConsolePrinter::printWarningToStderr("missing");
    RunOutput::stderrIsTerminal = true;
    EXPECT_EQ(err_.str(), "ERROR: broken" + NL + "WARNING: missing" + NL);
}
