#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/httpserver/Router.h"
#include "base/text/EnumText.h"
#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/config/ConfigRecords.h"

namespace ostrel::platform::data::local::dataservice::server::config {

enum class ResourceType { Catalog, Layer };
BOOST_DESCRIBE_ENUM(ResourceType, Catalog, Layer)
constexpr auto enumWireTexts(ResourceType) {
    return base::text::wireTexts<ResourceType>({{ResourceType::Catalog, "catalog"}, {ResourceType::Layer, "layer"}});
}

enum class SortBy { Name, Created };
BOOST_DESCRIBE_ENUM(SortBy, Name, Created)
constexpr auto enumWireTexts(SortBy) {
    return base::text::wireTexts<SortBy>({{SortBy::Name, "name"}, {SortBy::Created, "created"}});
}

enum class SortOrder { Asc, Desc };
BOOST_DESCRIBE_ENUM(SortOrder, Asc, Desc)
constexpr auto enumWireTexts(SortOrder) {
    return base::text::wireTexts<SortOrder>({{SortOrder::Asc, "asc"}, {SortOrder::Desc, "desc"}});
}

// What the catalog listing is asked for.
struct CatalogsQuery {
    std::optional<std::string> billingTag;
    bool verbose = false;
    std::optional<std::string> query;
    std::optional<std::set<std::string>> layerType;
    std::optional<std::set<std::string>> coverage;
    std::optional<std::string> schemaZri;
    ResourceType resourceType = ResourceType::Catalog;
    std::optional<std::int32_t> limit;
    SortBy sortBy = SortBy::Name;
    SortOrder sortOrder = SortOrder::Asc;
    bool operator==(const CatalogsQuery&) const = default;
};

// The operations of the configuration API. Each takes the exchange being served first: the writes read its base
// address and flags, the reads of cloud catalogs forward it. Failures are raised, never returned.
class ConfigApi : public ServiceApi {
public:
    virtual void catalogExists(Exchange& exchange, const std::string& catalogZri, const BillingTag& billingTag) = 0;
    virtual StatusLink createCatalog(Exchange& exchange, const CreateCatalog& catalog,
                                     const BillingTag& billingTag) = 0;
    virtual StatusLink deleteCatalog(Exchange& exchange, const std::string& catalogZri,
                                     const BillingTag& billingTag) = 0;
    virtual StatusLink deleteLayer(Exchange& exchange, const std::string& catalogZri, const std::string& layerId,
                                   const BillingTag& billingTag) = 0;
    virtual Catalog getCatalog(Exchange& exchange, const std::string& catalogZri, const BillingTag& billingTag) = 0;
    virtual CatalogStatus getCatalogStatus(const std::string& token, const BillingTag& billingTag) = 0;
    virtual CatalogsListing getCatalogs(Exchange& exchange, const CatalogsQuery& query) = 0;
    virtual Subset getSubset(const std::string& catalogZri, const std::string& subsetId,
                             const BillingTag& billingTag) = 0;
    virtual SubsetsResponse getSubsets(const std::string& catalogZri, std::optional<std::int64_t> limit,
                                       const std::optional<std::string>& pageToken,
                                       const std::vector<std::string>& areas, const BillingTag& billingTag) = 0;
    virtual SubsetsFingerprint getSubsetsFingerprint(const std::string& catalogZri, const BillingTag& billingTag) = 0;
    virtual StatusLink updateCatalog(Exchange& exchange, const std::string& catalogZri, const CreateCatalog& catalog,
                                     const BillingTag& billingTag) = 0;
    virtual StatusLink patchLayer(Exchange& exchange, const std::string& catalogZri, const std::string& layerId,
                                  const PatchLayer& patchLayer, const BillingTag& billingTag) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::config
