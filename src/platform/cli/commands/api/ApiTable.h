#pragma once

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "platform/cli/lookup/model/API.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::api {

// {"apis": [...]} of lookup entries, in their order.
boost::json::object apisObject(const std::vector<lookup::model::API>& apis);
// The bold header "API" (40) "version" (20) "base URL", then per entry a line separator and its row; no final line
// end. Cells are padded after one blank, never cut; a missing or null value is an empty cell.
std::string apisTable(const boost::json::object& result, const ConsoleFormatHelper& format);

}  // namespace ostrel::platform::cli::commands::api
