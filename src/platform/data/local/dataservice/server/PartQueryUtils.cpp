#include "platform/data/local/dataservice/server/PartQueryUtils.h"

#include <string_view>
#include <vector>

#include "platform/data/local/common/NoSuchElementException.h"

namespace ostrel::platform::data::local::dataservice::server::PartQueryUtils {

std::string getPartId(const std::string& api, const std::string& catalogId, const std::string& layerId,
                      const Part& part) {
    std::string id;
    id.reserve(catalogId.size() + layerId.size() + api.size() + 4 + part.startInclusive.value_or("").size() +
               part.endExclusive.value_or("").size());
    id.append(catalogId).append(1, ':').append(layerId).append(1, ':').append(api).append(1, ':');
    if (part.startInclusive) id.append(*part.startInclusive);
    id.append(1, ':');
    if (part.endExclusive) id.append(*part.endExclusive);
    return id;
}

Part getPart(const std::string& api, const std::string& catalogId, const std::string& layerId,
             const std::string& partId) {
    std::vector<std::string_view> fields;
    std::string_view rest = partId;
    for (;;) {
        auto colon = rest.find(':');
        fields.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos || fields.size() > 5) break;
        rest.remove_prefix(colon + 1);
    }
    if (fields.size() != 5 || fields[0] != catalogId || fields[1] != layerId || fields[2] != api)
        throw common::NoSuchElementException("No such part [" + partId + "]");
    auto bound = [](std::string_view f) { return f.empty() ? std::nullopt : std::optional<std::string>(f); };
    return Part{bound(fields[3]), bound(fields[4])};
}

}  // namespace ostrel::platform::data::local::dataservice::server::PartQueryUtils
