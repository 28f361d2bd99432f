#pragma once

#include <memory>

#include "platform/cli/BaseCommand.h"
#include "platform/cli/ClientConfigurationMode.h"

namespace qev::testcli {

// "test fetch <path> [--scope S]": signs in with the run's credentials (and scope) through the run's proxy, then sends
// a GET of the path of the platform's config API through the data client's request pipeline (lookup, signer, executor,
// redirects, status checks) and prints the answer. Failures leave as the pipeline raises them. In a local mode the
// run's local data service answers ("test local-fetch", in "local-offline").
std::unique_ptr<ostrel::platform::cli::BaseCommand> makeFetchCommand(
    ostrel::platform::cli::ClientConfigurationMode mode = ostrel::platform::cli::ClientConfigurationMode::FAST_WARM_UP);

}  // namespace qev::testcli
