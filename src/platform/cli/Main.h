#pragma once

namespace ostrel::platform::cli {

class CommandRegistry;

class Main {
public:
    // Runs one command line with the shipped command families and gives the process exit code.
    static int main(int argc, char** argv);
    // Runs one command line with the given command families.
    static int run(const CommandRegistry& registry, int argc, char** argv);
};

}  // namespace ostrel::platform::cli
