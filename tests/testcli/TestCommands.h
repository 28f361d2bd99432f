#pragma once

#include <memory>

#include "platform/cli/BaseCommand.h"

namespace qev::testcli {

// The test-only "test" group: commands that raise each failure kind, print JSON and CSV, and use every kind of
// option. Never part of the shipped binary.
std::unique_ptr<ostrel::platform::cli::BaseCommand> makeTestCommandGroup();

}  // namespace qev::testcli
