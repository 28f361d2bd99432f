#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/OutputFormat.h"

namespace ostrel::platform::cli {

// Which of a run's two streams take styles (colours, bold), as base::console::stylesAllowed decides for each.
struct ConsoleStyles {
    bool out = false;
    bool err = false;
};

// Where a run's output goes: the sink a command writes its result to (standard output: text, lines, rows through
// RowWriter, bytes through stream), standard error, and the run's output format with whether the output is for a
// person. The executor sets the format once after parsing, before any command code runs.
class CommandOutput {
public:
    CommandOutput(std::ostream& out, std::ostream& err, ConsoleStyles styles) : out_(out), err_(err), styles_(styles) {}
    CommandOutput(const CommandOutput&) = delete;
    CommandOutput& operator=(const CommandOutput&) = delete;

    void setFormat(OutputFormat format, bool human) {
        format_ = format;
        human_ = human;
    }
    OutputFormat format() const { return format_; }
    // Whether the console output is for a person.
    bool isHuman() const { return human_; }
    // Whether the texts on standard output are styled: output for a person on a stream that takes styles.
    bool stdoutStyled() const { return human_ && styles_.out; }
    // Whether standard error takes styles (the ERROR and WARNING prefixes there are coloured only then).
    bool stderrStyled() const { return styles_.err; }

    // The text as it is on standard output.
    void text(std::string_view text);
    // The text and a line separator.
    void line(std::string_view text);
    void lines(const std::vector<std::string>& lines);
    // A command's text result: the text and a line separator; nothing for an empty text.
    void result(std::string_view text);
    // Standard output for payloads written as they arrive (downloads).
    std::ostream& stream() { return out_; }
    // Standard error.
    std::ostream& errorStream() { return err_; }
    void flush();

private:
    std::ostream& out_;
    std::ostream& err_;
    ConsoleStyles styles_;
    OutputFormat format_ = OutputFormat::VERBOSE;
    bool human_ = true;
};

}  // namespace ostrel::platform::cli
