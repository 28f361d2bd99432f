#pragma once

namespace ostrel::platform::cli {

class Main {
public:
    // Runs one command line and gives the process exit code.
    static int main(int argc, char** argv);
};

}  // namespace ostrel::platform::cli
