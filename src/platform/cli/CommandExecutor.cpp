#include "platform/cli/CommandExecutor.h"

#include <memory>

#include "account/oauth2/TokenRecords.h"
#include "base/LineSeparator.h"
#include "base/console/Terminal.h"
#include "platform/cli/Command.h"
#include "platform/cli/CommandGroup.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/LoggerUtils.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/RetrievingContentCommand.h"
#include "platform/cli/UsageHelper.h"
#include "platform/cli/exception/ConfigFileException.h"
#include "platform/cli/exception/EnvironmentVariableException.h"
#include "platform/cli/exception/NotFoundException.h"
#include "platform/cli/exception/PipelineParameterException.h"
#include "platform/cli/exception/ResourceNotFoundException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::cli {

namespace {

bool startsWithDash(const std::string& arg) {
    return !arg.empty() && arg[0] == '-';
}

bool helpRequested(const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        if (arg == "--") return false;
        if (arg == "--help") return true;
    }
    return false;
}

// Whether one failure (not its causes) is a not-found failure of some layer.
bool isNotFound(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ResourceNotFoundException&) {
        return true;
    } catch (const NotFoundException&) {
        return true;
    } catch (const data::client::NotFoundException&) {
        return true;
    } catch (const data::client::HttpStatusException& e) {
        return e.statusCode() == 404;
    } catch (const account::AccessTokenException& e) {
        return e.getStatusCode() == 404;
    } catch (...) {
        return false;
    }
}

bool notFoundInChain(std::exception_ptr failure) {
    // Bounded walk: a cause chain never needs more steps than this, and a cycle must not hang the run.
    for (int depth = 0; failure && depth < 1000; ++depth) {
        if (isNotFound(failure)) return true;
        std::exception_ptr cause = data::client::causeOf(failure);
        if (cause == failure) break;
        failure = cause;
    }
    return false;
}

// A usage text (its notes and warnings are styled) as a stream that takes no styles shows it.
std::string usageFor(bool styled, const std::string& usage) {
    return styled ? usage : base::console::withoutStyles(usage);
}

}  // namespace

int CommandExecutor::execute(const std::vector<std::string>& args) {
    ExitCode code = ExitCode::SUCCESS;
    try {
        code = run(args);
    } catch (...) {
        code = reportFailure(context_.console(), std::current_exception());
    }
    return exitGracefully(code);
}

// A refused command line: the message, an optional hint and the usage on standard error.
ExitCode CommandExecutor::commandLineError(const std::string& message, const std::string& usage,
                                           const std::string& hint) {
    context_.console().printError(message);
    std::ostream& err = context_.output().errorStream();
    if (!hint.empty()) err << hint << base::LINE_SEPARATOR;
    err << base::LINE_SEPARATOR << usageFor(context_.output().stderrStyled(), usage) << std::flush;
    return ExitCode::ERROR_COMMAND_LINE;
}

ExitCode CommandExecutor::run(const std::vector<std::string>& args) {
    LoggerUtils::setupLogLevel(context_.environment());

    // Walk down the groups along the command names; the chain keeps every parent alive.
    std::vector<std::unique_ptr<BaseCommand>> chain;
    BaseCommand* node = &root_;
    std::string path = "qev";
    std::size_t next = 0;
    while (node->isGroup() && next < args.size() && !startsWithDash(args[next])) {
        auto& group = static_cast<CommandGroup&>(*node);
        std::unique_ptr<BaseCommand> child = group.dispatch(args[next]);
        if (!child) {
            std::string hint;
            if (auto similar = UsageHelper::findSimilarCommand(args[next], UsageHelper::visibleChildNames(group))) {
                hint = "Did you mean \"" + EchoedInput::of(*similar) + "\"?";
            }
            return commandLineError("Unknown command: " + EchoedInput::of(args[next]), group.usage(path), hint);
        }
        path += " " + args[next];
        ++next;
        node = child.get();
        chain.push_back(std::move(child));
    }
    std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());

    if (helpRequested(rest)) {
        context_.output().text(usageFor(context_.output().stdoutStyled(), node->usage(path)));
        context_.output().flush();
        return ExitCode::SUCCESS;
    }
    if (node->isGroup()) {
        if (rest.empty()) return commandLineError("Missing command", node->usage(path));
        return commandLineError("Unknown option: " + EchoedInput::of(rest.front()), node->usage(path));
    }

    CommandOptions options;
    node->init(options);
    try {
        options.parse(rest);
        setupOutputFormat(*node, context_);
    } catch (const ParameterException& e) {
        return commandLineError(e.what(), node->usage(path));
    }
    for (const auto& warning : options.warnings().take()) context_.console().printWarning(warning);

    context_.output().result(executeCommand(*node, context_));
    return ExitCode::SUCCESS;
}

void CommandExecutor::setupOutputFormat(BaseCommand& command, ExecutionContext& context) {
    OutputFormat format = OutputFormat::VERBOSE;
    if (auto* plain = dynamic_cast<Command*>(&command)) format = plain->outputFormatIn(context);
    context.output().setFormat(format, isHumanOutput(command, format));
}

bool CommandExecutor::isHumanOutput(const BaseCommand& command, OutputFormat format) {
    if (auto* retrieving = dynamic_cast<const RetrievingContentCommand*>(&command)) {
        return !retrieving->hasToPrintToStdout();
    }
    return format == OutputFormat::VERBOSE;
}

std::string CommandExecutor::executeCommand(BaseCommand& command, ExecutionContext& context) {
    if (auto* plain = dynamic_cast<Command*>(&command)) {
        context.selectCredentials(plain->getProfile(), plain->getCredentialsFile());
        applyScope(*plain, context);
        context.setClientConfigurationMode(plain->getClientConfigurationMode());
    }
    return command.execute(context);
}

void CommandExecutor::applyScope(const Command& command, ExecutionContext& context) {
    if (auto scope = command.getScope()) context.switchScope(*scope);
}

ExitCode CommandExecutor::exitCodeOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ConfigFileException&) {
        return ExitCode::ERROR_CONFIGURATION_FILE;
    } catch (const PipelineParameterException&) {
        return ExitCode::ERROR_COMMAND_LINE;
    } catch (const EnvironmentVariableException&) {
        return ExitCode::ERROR_COMMAND_LINE;
    } catch (...) {
    }
    return notFoundInChain(failure) ? ExitCode::ERROR_NOT_FOUND : ExitCode::ERROR_EXECUTION;
}

ExitCode CommandExecutor::reportFailure(const ConsolePrinter& console, std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const NotFoundException&) {
        // On standard error in every format, so it neither vanishes nor mixes with a payload on standard output.
        for (const auto& line : MainHelper::errorMessageLines(failure)) console.printWarningToStderr(line);
        return ExitCode::ERROR_NOT_FOUND;
    } catch (...) {
        MainHelper::printErrorMessage(console, failure);
    }
    return exitCodeOf(failure);
}

int CommandExecutor::exitGracefully(ExitCode code) {
    try {
        context_.teardown();
    } catch (...) {
        MainHelper::printErrorMessage(context_.console(), std::current_exception());
        code = ExitCode::ERROR_EXECUTION;
    }
    context_.output().flush();
    return toInt(code);
}

}  // namespace ostrel::platform::cli
