#pragma once

#include <string>

namespace ostrel::platform::cli {

class CommandOptions;
class ExecutionContext;

// Root of every command and group.
class BaseCommand {
public:
    virtual ~BaseCommand() = default;

    // The one-line description shown in usage texts.
    virtual std::string getDescription() const = 0;
    // Declares every option: --help, the options of the command's features (Command), then the command's own
    // (declareOptions).
    void init(CommandOptions& options);
    // Runs the command and gives the text to print (written to the run's output); a command that writes its result
    // to the output itself gives "".
    virtual std::string execute(ExecutionContext& context) = 0;
    // Extra help text shown after the usage; empty by default.
    virtual std::string getExtendedHelp() const { return ""; }
    // A hidden command is left out of its group's usage but still parses and runs.
    virtual bool hidden() const { return false; }
    virtual bool isGroup() const { return false; }
    // The usage text of the command named by `path` (for example "qev catalog list"), then the extended help.
    virtual std::string usage(const std::string& path);

protected:
    // The command's own options and main parameter; the common options are never declared here.
    virtual void declareOptions(CommandOptions& options);

    bool help_ = false;

private:
    // The options of the command's features; none for a group.
    virtual void declareFeatureOptions(CommandOptions& options);
};

}  // namespace ostrel::platform::cli
