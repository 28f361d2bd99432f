/*
 * Writes a command's text to the run's output stream. Only result and flush flush explicitly;
 * text, line and lines leave what they wrote to the stream's own buffering.
 */
#include "platform/cli/CommandOutput.h"

#include "base/LineSeparator.h"

namespace ostrel::platform::cli {

void CommandOutput::text(std::string_view text) {
    out_ << text;
}

void CommandOutput::line(std::string_view text) {
    out_ << text << base::LINE_SEPARATOR;
}

void CommandOutput::lines(const std::vector<std::string>& lines) {
    for (const auto& text : lines) line(text);
}

void CommandOutput::result(std::string_view text) {
    if (text.empty()) return;
    line(text);
    out_.flush();
}

void CommandOutput::flush() {
    out_.flush();
    err_.flush();
}

}  // namespace ostrel::platform::cli
