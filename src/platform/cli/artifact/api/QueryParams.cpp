#include "platform/cli/apiclient/RestOperation.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/artifact/api/SchemasApi.h"

namespace ostrel::platform::cli::artifact::api {

namespace {

template <class Map>
Map& putEncoded(Map& map, const std::string& key, const std::optional<std::string>& value) {
    if (auto encoded = apiclient::encodeQueryValue(value)) {
        map[key] = *encoded;
    } else {
        map.erase(key);
    }
    return map;
}

}  // namespace

ListArtifactsQueryParams& ListArtifactsQueryParams::put(const std::string& key,
                                                        const std::optional<std::string>& value) {
    return putEncoded(*this, key, value);
}

ListSchemasQueryParams& ListSchemasQueryParams::put(const std::string& key, const std::optional<std::string>& value) {
    return putEncoded(*this, key, value);
}

}  // namespace ostrel::platform::cli::artifact::api
