#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/facade/AdminApi.h"

namespace ostrel::platform::data::client::facade::stddsl {

// The admin interface for the commands: each operation waits for the core one and returns its value (or throws its
// failure). Catalog changes drop the catalog's cached configuration before their first request.
class AdminApi {
public:
    virtual ~AdminApi() = default;

    // The catalogs one by one, pulled as the caller takes them.
    virtual std::shared_ptr<service::config::CatalogSource> listCatalogs(const model::ListCatalogsParams& params) = 0;
    virtual bool checkIfCatalogExists(const zri::ZRI& zri) = 0;
    virtual model::CatalogConfiguration getConfiguration(const zri::ZRI& zri) = 0;
    virtual void updateConfiguration(const model::WritableCatalogConfiguration& configuration) = 0;
    virtual zri::ZRI createCatalog(const model::WritableCatalogConfiguration& configuration) = 0;
    virtual void deleteCatalog(const zri::ZRI& zri) = 0;
    virtual void deleteLayer(const zri::ZRI& zri, const std::string& layer) = 0;
    virtual void removeAutomaticVersionDeletion(const zri::ZRI& zri) = 0;
    virtual void updateLayer(const zri::ZRI& zri, const std::string& layerId, const model::UpdatableLayer& layer) = 0;
    virtual std::vector<model::SubscriptionConfiguration> listSubscriptions(
        std::optional<std::int32_t> limit = std::nullopt) = 0;
    virtual zri::ZRI subscribe(const model::WritableSubscriptionConfiguration& configuration) = 0;
    virtual void unsubscribe(const zri::ZRI& zri) = 0;
    virtual model::SubscriptionConfiguration getSubscriptionConfiguration(const zri::ZRI& zri) = 0;
};

// The blocking layer over a core admin interface.
class AdminApiImpl final : public AdminApi {
public:
    AdminApiImpl(std::shared_ptr<facade::AdminApi> delegate, ClientExecutionContext clientExecutionContext,
                 std::function<void(const zri::ZRI&)> invalidateCache);

    std::shared_ptr<service::config::CatalogSource> listCatalogs(const model::ListCatalogsParams& params) override;
    bool checkIfCatalogExists(const zri::ZRI& zri) override;
    model::CatalogConfiguration getConfiguration(const zri::ZRI& zri) override;
    void updateConfiguration(const model::WritableCatalogConfiguration& configuration) override;
    zri::ZRI createCatalog(const model::WritableCatalogConfiguration& configuration) override;
    void deleteCatalog(const zri::ZRI& zri) override;
    void deleteLayer(const zri::ZRI& zri, const std::string& layer) override;
    void removeAutomaticVersionDeletion(const zri::ZRI& zri) override;
    void updateLayer(const zri::ZRI& zri, const std::string& layerId, const model::UpdatableLayer& layer) override;
    std::vector<model::SubscriptionConfiguration> listSubscriptions(
        std::optional<std::int32_t> limit = std::nullopt) override;
    zri::ZRI subscribe(const model::WritableSubscriptionConfiguration& configuration) override;
    void unsubscribe(const zri::ZRI& zri) override;
    model::SubscriptionConfiguration getSubscriptionConfiguration(const zri::ZRI& zri) override;

    const std::shared_ptr<facade::AdminApi>& delegate() const { return delegate_; }

private:
    void invalidate(const zri::ZRI& zri) const;

    std::shared_ptr<facade::AdminApi> delegate_;
    ClientExecutionContext clientExecutionContext_;
    std::function<void(const zri::ZRI&)> invalidateCache_;
};

}  // namespace ostrel::platform::data::client::facade::stddsl
