#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace base::sys {

// One child process to run and wait for.
struct ChildLaunch {
    std::vector<std::string> argv;  // argv[0] is looked up on PATH when it holds no "/"
    std::filesystem::path workingFolder;
    // Set (or replaced) in the child's environment only, on top of this process's own environment.
    std::vector<std::pair<std::string, std::string>> extraEnvironment;
    // The child's standard output is written to this existing file (truncated); its standard error is this
    // process's standard error and its standard input the null device.
    std::filesystem::path standardOutputFile;
};

// Starts the child with exactly these arguments (no shell in between unless argv names one) and waits for it
// without a time limit. The exit status, or 128 plus the signal number when a signal ended it. std::runtime_error
// when it cannot be started.
int runAndWait(const ChildLaunch& launch);

}  // namespace base::sys
