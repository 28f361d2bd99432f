#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The process's edges to its system in UTF-8: its arguments and its environment. Windows keeps both in UTF-16 and
// gives the narrow forms in the ANSI code page, which loses every letter outside it; these read the wide forms.
namespace base::sys {

// The arguments after the program's name, given the `argc` and `argv` of the process's `main`: on Windows those of
// the wide command line, each as UTF-8; elsewhere `argv` as it is.
std::vector<std::string> programArguments(int argc, char** argv);

// The value of an environment variable of this process as UTF-8, or none when it is not set.
std::optional<std::string> environmentValue(const std::string& name);

// The value as a path of the system (a folder, a file), or none when it is not set or empty: on Windows made from
// the wide value itself.
std::optional<std::filesystem::path> environmentPath(const std::string& name);

// Sets (with none, removes) an environment variable of this process from UTF-8; the processes it starts later
// inherit it.
void setEnvironmentValue(const std::string& name, const std::optional<std::string>& value);

}  // namespace base::sys
