/*
 * Runs the command line with its regular command families plus the test group, which is registered
 * as a factory function.
 */
#include <memory>

#include "TestCommands.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/Main.h"

int main(int argc, char** argv) {
    ostrel::platform::cli::CommandRegistry registry;
    ostrel::platform::cli::registerCommandFamilies(registry);
    registry.add("test", qev::testcli::makeTestCommandGroup);
    return ostrel::platform::cli::Main::run(registry, argc, argv);
}
