#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

#include "platform/data/local/dataservice/tools/utils/AnsiColorString.h"

namespace ostrel::platform::data::local::dataservice::tools::utils {

// The copy tool's console for user-facing lines. A message is deferred: an implementation calls it at most once, and
// only when it prints (so a quiet console builds no text). Each call prints at most one whole line; lines printed
// from several threads are not interleaved.
class OutputConsole {
public:
    using Message = std::function<std::string()>;

    virtual ~OutputConsole() = default;

    virtual void info(const Message& message) = 0;
    // The message rendered in yellow (when colours are on).
    virtual void warn(const Message& message) = 0;

    // Ready texts: a plain text, or a styled one (rendered with its sequences).
    void info(const std::string& text) {
        info(Message([&text] { return text; }));
    }
    void warn(const std::string& text) {
        warn(Message([&text] { return text; }));
    }
    void info(const AnsiColorString& text) {
        info(Message([&text] { return text.toString(); }));
    }
    void warn(const AnsiColorString& text) {
        warn(Message([&text] { return text.toString(); }));
    }
    void info(const char* text) { info(std::string(text)); }
    void warn(const char* text) { warn(std::string(text)); }
};

// Prints to a stream it does not own. With colours off every ANSI sequence is removed from the line (removeAnsiControl),
// so styled texts can be passed unconditionally. Write failures are not reported.
class PrintStreamConsole : public OutputConsole {
public:
    PrintStreamConsole(std::ostream& stream, bool enableAnsiColors) : stream_(stream), enableAnsiColors_(enableAnsiColors) {}

    // The console of the copy commands: standard output, colours only when standard output is a terminal.
    static std::shared_ptr<PrintStreamConsole> onStandardOutput();

    using OutputConsole::info;
    using OutputConsole::warn;
    void info(const Message& message) override;
    void warn(const Message& message) override;

    bool enableAnsiColors() const { return enableAnsiColors_; }

private:
    void printLine(const std::string& text);

    std::ostream& stream_;
    bool enableAnsiColors_;
    std::mutex mutex_;
};

// Prints nothing and never evaluates a message.
class QuietConsole : public OutputConsole {
public:
    static std::shared_ptr<QuietConsole> instance();

    using OutputConsole::info;
    using OutputConsole::warn;
    void info(const Message&) override {}
    void warn(const Message&) override {}
};

// The console of a copy command: QuietConsole when quiet, else PrintStreamConsole::onStandardOutput().
std::shared_ptr<OutputConsole> consoleFor(bool quiet);

}  // namespace ostrel::platform::data::local::dataservice::tools::utils
