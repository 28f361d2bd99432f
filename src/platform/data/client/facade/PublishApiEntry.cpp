// The publish interface of the core client: one new interface per call, over the catalog's configuration read
// through the client's cache.
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/PublishApi.h"

namespace ostrel::platform::data::client::facade {

std::shared_ptr<PublishApi> DataClientExt::publishApi(const zri::ZRI& catalog, const Settings& settings) {
    auto configuration = fetchCatalogConfiguration(catalog, settings);
    return std::make_shared<PublishApiImpl>(services(), catalog, std::move(configuration), settings);
}

}  // namespace ostrel::platform::data::client::facade
