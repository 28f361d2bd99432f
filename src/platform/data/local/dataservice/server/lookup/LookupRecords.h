#pragma once

#include <boost/describe.hpp>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace ostrel::platform::data::local::dataservice::server::lookup {

// One entry of a lookup answer: an API, its version and its base URL (no trailing "/"). The entries that the
// service builds itself have no parameters.
struct API {
    std::string api;
    std::string version;
    std::string baseURL;
    std::map<std::string, std::string> parameters;
    bool operator==(const API&) const = default;
};
BOOST_DESCRIBE_STRUCT(API, (), (api, version, baseURL, parameters))

// A lookup answer: always a JSON array of {"api", "version", "baseURL", "parameters"}, keys in this order and
// "parameters" an object (empty as {}).
std::string writeApis(const std::vector<API>& apis);

}  // namespace ostrel::platform::data::local::dataservice::server::lookup

template <>
struct std::hash<ostrel::platform::data::local::dataservice::server::lookup::API> {
    std::size_t operator()(const ostrel::platform::data::local::dataservice::server::lookup::API& api) const noexcept;
};
