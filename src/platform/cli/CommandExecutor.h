#pragma once

#include <exception>
#include <string>
#include <vector>

#include "platform/cli/ExitCode.h"
#include "platform/cli/OutputFormat.h"

namespace ostrel::platform::cli {

class BaseCommand;
class Command;
class CommandGroup;
class ConsolePrinter;
class ExecutionContext;

// Runs one command line: log level, command lookup, parsing, output format, the command, its result, and for a
// failure one printed message and the exit code; ends through exitGracefully (teardown first).
class CommandExecutor {
public:
    CommandExecutor(CommandGroup& root, ExecutionContext& context) : root_(root), context_(context) {}

    // The exit code of the run of `args` (the arguments after the program name).
    int execute(const std::vector<std::string>& args);

    // Decides the run's output format and whether its console output is for people.
    static void setupOutputFormat(BaseCommand& command, ExecutionContext& context);
    static bool isHumanOutput(const BaseCommand& command, OutputFormat format);
    // Copies --profile, --credentials, the scope and the client configuration mode of the command into the context,
    // then runs the command.
    static std::string executeCommand(BaseCommand& command, ExecutionContext& context);
    // A scope the command answers becomes the context's scope.
    static void applyScope(const Command& command, ExecutionContext& context);

    // The exit code of a failure of any layer, the one table of them: a not-found failure anywhere in the chain of
    // causes (the command line's NotFoundException and ResourceNotFoundException, the data client's
    // NotFoundException, a 404 of the data client's HttpStatusException or of the sign-in's AccessTokenException)
    // exits 4, unless the failure itself is a ConfigFileException (2), a PipelineParameterException or an
    // EnvironmentVariableException (1); every other failure exits 3.
    static ExitCode exitCodeOf(std::exception_ptr failure);
    // Prints the failure (the command line's NotFoundException as warnings, everything else as errors) and gives
    // its exit code.
    static ExitCode reportFailure(const ConsolePrinter& console, std::exception_ptr failure);

private:
    ExitCode run(const std::vector<std::string>& args);
    ExitCode commandLineError(const std::string& message, const std::string& usage, const std::string& hint = "");
    int exitGracefully(ExitCode code);

    CommandGroup& root_;
    ExecutionContext& context_;
};

}  // namespace ostrel::platform::cli
