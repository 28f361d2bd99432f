#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "platform/cli/ContextNames.h"
#include "platform/cli/apiclient/RestClient.h"

// The project listing as the map project commands read it: statuses as JSON objects, picked by resource name.
namespace ostrel::platform::cli::commands::map::project::MapProjects {

// A client of the map projects interface, with a token for the run's scope at this moment.
apiclient::RestClient client(ExecutionContext& context);
// The listed statuses ("GET /mapProjects"; with `verbose`, the query verbose=<value>).
boost::json::array list(const apiclient::RestClient& client, std::optional<bool> verbose = std::nullopt);
// The listed status whose projectZri is the given one.
std::optional<boost::json::object> find(const boost::json::array& statuses, const std::string& projectZri);

}  // namespace ostrel::platform::cli::commands::map::project::MapProjects
