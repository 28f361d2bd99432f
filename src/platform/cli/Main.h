#pragma once

#include <string>
#include <vector>

namespace ostrel::platform::cli {

class CommandRegistry;
struct RunServices;

class Main {
public:
    // Runs one command line with the shipped command families and the production services, and gives the process
    // exit code.
    static int main(int argc, char** argv);
    // Runs the process's command line (the `argc` and `argv` of its `main`; on Windows its wide command line) with the
    // given command families and the production services, its consoles prepared.
    static int run(const CommandRegistry& registry, int argc, char** argv);
    // Runs the arguments after the program name with the given command families and services.
    static int run(const CommandRegistry& registry, const std::vector<std::string>& args, RunServices services);
};

}  // namespace ostrel::platform::cli
