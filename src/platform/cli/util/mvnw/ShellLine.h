#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The command line of a build-tool wrapper run, handed to the system shell.
namespace ostrel::platform::cli::mvnw {

enum class Shell { POSIX_SH, WINDOWS_CMD };

// The shell of the system this program was built for.
Shell hostShell();

// One argument as the shell reads it back unchanged: plain words stay as they are; for "/bin/sh" anything else is
// put in single quotes, for "cmd.exe" in double quotes. Characters that "cmd.exe" expands or reads even inside
// double quotes (%, !, ", ^, line ends and other control characters) are refused with std::invalid_argument naming
// the value, and so is a NUL for "/bin/sh".
std::string quoteArgument(const std::string& value, Shell shell);

// The child's argument vector: "/bin/sh" "-c" <line> or cmd.exe's (base::sys::cmdArguments), where <line> is the
// quoted script, a space, `options` unchanged (the user's own options, split by the shell), a space and the quoted
// arguments joined by spaces.
std::vector<std::string> shellArguments(Shell shell, const std::filesystem::path& script, const std::string& options,
                                        const std::vector<std::string>& arguments);

}  // namespace ostrel::platform::cli::mvnw
