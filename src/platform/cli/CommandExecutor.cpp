#include "platform/cli/CommandExecutor.h"

#include <iostream>
#include <memory>

#include "base/LineSeparator.h"
#include "platform/cli/Command.h"
#include "platform/cli/CommandGroup.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DeferredWarnings.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/LoggerUtils.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/RetrievingContentCommand.h"
#include "platform/cli/UsageHelper.h"
#include "platform/cli/exception/ConfigFileException.h"
#include "platform/cli/exception/NotFoundException.h"
#include "platform/cli/exception/PipelineParameterException.h"
#include "platform/cli/exception/ResourceNotFoundException.h"
#include "platform/cli/util/ConsolePrinter.h"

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

// A refused command line: the message, an optional hint and the usage on standard error.
ExitCode commandLineError(const std::string& message, const std::string& usage, const std::string& hint = "") {
    ConsolePrinter::printError(message);
    if (!hint.empty()) std::cerr << hint << base::LINE_SEPARATOR;
    std::cerr << base::LINE_SEPARATOR << usage << std::flush;
    return ExitCode::ERROR_COMMAND_LINE;
}

}  // namespace

int CommandExecutor::execute(const std::vector<std::string>& args) {
    ExitCode code = ExitCode::SUCCESS;
    try {
        code = run(args);
    } catch (...) {
        code = reportFailure(std::current_exception());
    }
    return exitGracefully(code);
}

ExitCode CommandExecutor::run(const std::vector<std::string>& args) {
    LoggerUtils::setupLogLevel();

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
                hint = "Did you mean \"" + *similar + "\"?";
            }
            return commandLineError("Unknown command: " + args[next], group.usage(path), hint);
        }
        path += " " + args[next];
        ++next;
        node = child.get();
        chain.push_back(std::move(child));
    }
    std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());

    if (helpRequested(rest)) {
        std::cout << node->usage(path) << std::flush;
        return ExitCode::SUCCESS;
    }
    if (node->isGroup()) {
        if (rest.empty()) return commandLineError("Missing command", node->usage(path));
        return commandLineError("Unknown option: " + rest.front(), node->usage(path));
    }

    CommandOptions options;
    node->init(options);
    try {
        options.parse(rest);
        setupOutputFormat(*node, context_);
    } catch (const ParameterException& e) {
        DeferredWarnings::take();
        return commandLineError(e.what(), node->usage(path));
    }
    DeferredWarnings::flush();

    getSuccessResponse(executeCommand(*node, context_));
    return ExitCode::SUCCESS;
}

void CommandExecutor::setupOutputFormat(BaseCommand& command, ExecutionContext& context) {
    OutputFormat format = OutputFormat::VERBOSE;
    if (auto* plain = dynamic_cast<Command*>(&command)) format = plain->outputFormatIn(context);
    RunOutput::format = format;
    RunOutput::human = isHumanOutput(command, format);
}

bool CommandExecutor::isHumanOutput(const BaseCommand& command, OutputFormat format) {
    if (auto* retrieving = dynamic_cast<const RetrievingContentCommand*>(&command)) {
        return !retrieving->hasToPrintToStdout();
    }
    return format == OutputFormat::VERBOSE;
}

std::string CommandExecutor::executeCommand(BaseCommand& command, ExecutionContext& context) {
    if (auto* plain = dynamic_cast<Command*>(&command)) {
        context.profile = plain->getProfile();
        context.credentialsFile = plain->getCredentialsFile();
        applyScope(*plain, context);
    }
    return command.execute(context);
}

void CommandExecutor::applyScope(const Command& command, ExecutionContext& context) {
    if (auto scope = command.getScope()) context.scope = *scope;
}

void CommandExecutor::getSuccessResponse(const std::string& text) {
    if (text.empty()) return;
    std::cout << text << base::LINE_SEPARATOR << std::flush;
}

ExitCode CommandExecutor::reportFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ResourceNotFoundException&) {
        MainHelper::printErrorMessage(failure);
        return ExitCode::ERROR_NOT_FOUND;
    } catch (const NotFoundException&) {
        // On standard error in every format, so it neither vanishes nor mixes with a payload on standard output.
        for (const auto& line : MainHelper::errorMessageLines(failure)) ConsolePrinter::printWarningToStderr(line);
        return ExitCode::ERROR_NOT_FOUND;
    } catch (const ConfigFileException&) {
        MainHelper::printErrorMessage(failure);
        return ExitCode::ERROR_CONFIGURATION_FILE;
    } catch (const PipelineParameterException&) {
        MainHelper::printErrorMessage(failure);
        return ExitCode::ERROR_COMMAND_LINE;
    } catch (...) {
        MainHelper::printErrorMessage(failure);
        return ExitCode::ERROR_EXECUTION;
    }
}

int CommandExecutor::exitGracefully(ExitCode code) {
    try {
        context_.teardown();
    } catch (...) {
        MainHelper::printErrorMessage(std::current_exception());
        code = ExitCode::ERROR_EXECUTION;
    }
    std::cout.flush();
    std::cerr.flush();
    return toInt(code);
}

}  // namespace ostrel::platform::cli
