#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrel::platform::cli {

class ConsolePrinter;
class EnvironmentVariables;

class MainHelper {
public:
    // The innermost cause (causes travel with std::throw_with_nested); the failure itself when it has no cause.
    static std::exception_ptr getRootCause(std::exception_ptr failure);
    // The lines printErrorMessage prints: the failure's own message when it has a cause and a message, then the
    // innermost cause's message (unless the failure's own message holds it already), or "An exception was thrown
    // during command execution: " and its type name.
    static std::vector<std::string> errorMessageLines(std::exception_ptr failure);
    // Prints errorMessageLines as error lines on standard error.
    static void printErrorMessage(const ConsolePrinter& console, std::exception_ptr failure);
    // The name printed for a failure without message: the failure's own name constant, else a fixed name.
    static std::string typeName(std::exception_ptr failure);
    // The folder ".ostrel" under the user's home folder (the current folder when there is none).
    static std::filesystem::path findOstrelHomeFolder(const EnvironmentVariables& environment);
};

}  // namespace ostrel::platform::cli
