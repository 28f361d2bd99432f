// The arguments of a command line as the C runtime splits them (main's own argv) and as the program takes them
// (base::sys::programArguments), for the arguments table of scripts/windows-test:
//   qev_arguments ARGUMENTS...
// prints "runtime: [first] [second] ..." and "program: [first] [second] ...", and exits 1 when the two differ.

#include <cstdio>
#include <string>
#include <vector>

#include "base/sys/Environment.h"

namespace {

void print(const char* name, const std::vector<std::string>& arguments) {
    std::printf("%s:", name);
    for (const std::string& argument : arguments) std::printf(" [%s]", argument.c_str());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> runtime(argv + 1, argv + argc);
    const std::vector<std::string> program = base::sys::programArguments(argc, argv);
    print("runtime", runtime);
    print("program", program);
    return runtime == program ? 0 : 1;
}
