#pragma once

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "platform/data/client/service/lookup/LookupService.h"

namespace ostrel::platform::cli::lookup::model {

// One entry of a lookup answer: the record the data client's lookup reads too ("parameters" stays empty here).
using API = data::client::LookupService::ServiceEndpointDetails;

// The entries of a lookup answer, a JSON array of {"api", "version", "baseURL"}; other keys are skipped and a
// missing, null or non-text value reads as the empty text. std::invalid_argument when the answer is not an array of
// objects.
std::vector<API> apisFromJson(const boost::json::value& answer);

// {"baseURL", "api", "version"}: all three always, an empty text as null.
boost::json::object toJson(const API& api);

}  // namespace ostrel::platform::cli::lookup::model
