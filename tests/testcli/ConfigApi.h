#pragma once

#include <set>
#include <string>

#include "platform/cli/ExecutionContext.h"
#include "platform/data/client/http/HttpMessages.h"

namespace qev::testcli {

// One GET of a path below the base URL of the platform's config API through the data client's request pipeline:
// the run's token (and scope), the run's proxy, the API lookup, the signer, redirects and status checks. An answer
// with a status in `acceptable` comes back; every other unsuccessful status fails as the pipeline raises it. No
// status is retried.
ostrel::platform::data::client::HttpResponse getFromConfigApi(ostrel::platform::cli::ExecutionContext& context,
                                                              const std::string& path,
                                                              const std::set<int>& acceptable = {});

// The whole body of an answer as text.
std::string bodyOf(const ostrel::platform::data::client::HttpResponse& response);

// Fails with the data client's NotFoundException of the message, as its API clients do for a 404.
[[noreturn]] void raiseNotFound(ostrel::platform::cli::ExecutionContext& context,
                                const ostrel::platform::data::client::HttpResponse& response,
                                const std::string& message);

}  // namespace qev::testcli
