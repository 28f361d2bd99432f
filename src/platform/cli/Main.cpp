#include "platform/cli/Main.h"

namespace ostrel::platform::cli {

int Main::main(int, char**) { return 0; }

}  // namespace ostrel::platform::cli
