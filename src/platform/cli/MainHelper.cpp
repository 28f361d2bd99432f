#include "platform/cli/MainHelper.h"

#include <stdexcept>
#include <system_error>
#include <typeinfo>

#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/exception/NamedFailure.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::cli {

namespace {

// The message of a failure; empty when it has none.
std::string messageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        const char* what = e.what();
        std::string text = what ? what : "";
        // The library's placeholder text of a failure built without message.
        if (text == "std::exception" || text == "std::bad_exception") return "";
        return text;
    } catch (...) {
        return "";
    }
}

struct KnownType {
    const std::type_info& type;
    const char* name;
};

}  // namespace

std::exception_ptr MainHelper::getRootCause(std::exception_ptr failure) {
    // Bounded walk: a cause chain never needs more steps than this, and a cycle must not hang the run.
    for (int depth = 0; failure && depth < 1000; ++depth) {
        // A data client failure keeps its cause beside it rather than nested: the chain follows both.
        std::exception_ptr cause = data::client::causeOf(failure);
        if (!cause || cause == failure) return failure;
        failure = cause;
    }
    return failure;
}

std::string MainHelper::typeName(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const NamedFailure& named) {
        return named.typeName();
    } catch (const ParameterException&) {
        return "ParameterException";
    } catch (const std::exception& e) {
        static const KnownType known[] = {
            {typeid(std::invalid_argument), "std::invalid_argument"},
            {typeid(std::out_of_range), "std::out_of_range"},
            {typeid(std::length_error), "std::length_error"},
            {typeid(std::domain_error), "std::domain_error"},
            {typeid(std::logic_error), "std::logic_error"},
            {typeid(std::range_error), "std::range_error"},
            {typeid(std::overflow_error), "std::overflow_error"},
            {typeid(std::underflow_error), "std::underflow_error"},
            {typeid(std::system_error), "std::system_error"},
            {typeid(std::runtime_error), "std::runtime_error"},
            {typeid(std::bad_alloc), "std::bad_alloc"},
            {typeid(std::bad_cast), "std::bad_cast"},
            {typeid(std::bad_exception), "std::bad_exception"},
        };
        for (const auto& entry : known) {
            if (typeid(e) == entry.type) return entry.name;
        }
        // Nested wrappers and other library failures: the nearest standard family.
        if (dynamic_cast<const std::runtime_error*>(&e)) return "std::runtime_error";
        if (dynamic_cast<const std::logic_error*>(&e)) return "std::logic_error";
        return "std::exception";
    } catch (...) {
        return "unknown exception";
    }
}

std::vector<std::string> MainHelper::errorMessageLines(std::exception_ptr failure) {
    std::vector<std::string> lines;
    if (!failure) return lines;
    std::exception_ptr root = getRootCause(failure);
    std::string own = root != failure ? messageOf(failure) : "";
    if (!own.empty()) lines.push_back(own);
    std::string rootMessage = messageOf(root);
    if (rootMessage.empty()) {
        lines.push_back("An exception was thrown during command execution: " + typeName(root));
    } else if (own.find(rootMessage) == std::string::npos) {
        // A report that already holds its cause's message (the data client's request report) is not followed by it
        // again.
        lines.push_back(rootMessage);
    }
    return lines;
}

void MainHelper::printErrorMessage(const ConsolePrinter& console, std::exception_ptr failure) {
    for (const auto& line : errorMessageLines(failure)) console.printError(line);
}

std::filesystem::path MainHelper::findOstrelHomeFolder(const EnvironmentVariables& environment) {
    return environment.homeFolder().value_or(std::filesystem::current_path()) / ".ostrel";
}

}  // namespace ostrel::platform::cli
