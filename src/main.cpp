#include "platform/cli/Main.h"

int main(int argc, char** argv) { return ostrel::platform::cli::Main::main(argc, argv); }
