#include "platform/data/local/dataservice/server/lookup/LookupRecords.h"

#include <boost/container_hash/hash.hpp>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"

namespace ostrel::platform::data::local::dataservice::server::lookup {

std::string writeApis(const std::vector<API>& apis) {
    return base::json::writeCompactInOrder(base::json::toJson(apis));
}

}  // namespace ostrel::platform::data::local::dataservice::server::lookup

std::size_t std::hash<ostrel::platform::data::local::dataservice::server::lookup::API>::operator()(
    const ostrel::platform::data::local::dataservice::server::lookup::API& api) const noexcept {
    std::size_t seed = 0;
    boost::hash_combine(seed, api.api);
    boost::hash_combine(seed, api.version);
    boost::hash_combine(seed, api.baseURL);
    for (const auto& [name, value] : api.parameters) {
        boost::hash_combine(seed, name);
        boost::hash_combine(seed, value);
    }
    return seed;
}
