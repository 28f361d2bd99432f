#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/facade/FacadeServices.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/model/SubscriptionConfiguration.h"
#include "platform/data/client/model/UpdatableLayer.h"
#include "platform/data/client/model/WritableCatalogConfiguration.h"
#include "platform/data/client/service/config/ConfigService.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "platform/data/client/utils/FiniteDuration.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::facade {

// The admin interface: catalogs, layers and subscriptions. Changes are accepted by the platform and followed to
// their end state; argument checks throw at the call, every later failure arrives through the future.
class AdminApi {
public:
    virtual ~AdminApi() = default;

    virtual Future<std::shared_ptr<service::config::CatalogSource>> listCatalogs(
        const model::ListCatalogsParams& params) = 0;
    virtual Future<bool> checkIfCatalogExists(const zri::ZRI& zri) = 0;
    virtual Future<model::CatalogConfiguration> getConfiguration(const zri::ZRI& zri) = 0;
    virtual Future<Unit> updateConfiguration(const model::WritableCatalogConfiguration& configuration) = 0;
    virtual Future<zri::ZRI> createCatalog(const model::WritableCatalogConfiguration& configuration) = 0;
    virtual Future<Unit> deleteCatalog(const zri::ZRI& zri) = 0;
    virtual Future<Unit> deleteLayer(const zri::ZRI& zri, const std::string& layer) = 0;
    virtual Future<Unit> removeAutomaticVersionDeletion(const zri::ZRI& zri) = 0;
    virtual Future<Unit> updateLayer(const zri::ZRI& zri, const std::string& layerId,
                                     const model::UpdatableLayer& layer) = 0;
    virtual Future<std::vector<model::SubscriptionConfiguration>> listSubscriptions(
        std::optional<std::int32_t> limit = std::nullopt) = 0;
    virtual Future<zri::ZRI> subscribe(const model::WritableSubscriptionConfiguration& configuration) = 0;
    virtual Future<Unit> unsubscribe(const zri::ZRI& zri) = 0;
    virtual Future<model::SubscriptionConfiguration> getSubscriptionConfiguration(const zri::ZRI& zri) = 0;
};

// The admin interface over the configuration client, for one caller's settings.
class AdminApiImpl final : public AdminApi, public std::enable_shared_from_this<AdminApiImpl> {
public:
    // Status polls start at 100 ms and grow fivefold up to the poll interval.
    static constexpr std::int64_t FirstStatusPollMillis = 100;
    static constexpr double StatusPollGrowth = 5.0;

    // `configStatusPollTimeout`: the overall bound of a status wait that stays "pending".
    AdminApiImpl(HandlerSettings internalSettings, std::shared_ptr<service::config::ConfigService> configService,
                 ClientExecutionContext clientExecutionContext, FiniteDuration configStatusPollInterval,
                 FiniteDuration awaitPermissionsOnCreationTimeout, FiniteDuration configStatusPollTimeout,
                 std::function<void(const zri::ZRI&)> invalidateCache = {}, base::log::Logger log = nullptr);

    // The admin interface of `settings` over the shared services.
    static std::shared_ptr<AdminApi> create(const FacadeServices& services, const Settings& settings,
                                            std::function<void(const zri::ZRI&)> invalidateCache,
                                            base::log::Logger log = nullptr);

    Future<std::shared_ptr<service::config::CatalogSource>> listCatalogs(
        const model::ListCatalogsParams& params) override;
    Future<bool> checkIfCatalogExists(const zri::ZRI& zri) override;
    Future<model::CatalogConfiguration> getConfiguration(const zri::ZRI& zri) override;
    Future<Unit> updateConfiguration(const model::WritableCatalogConfiguration& configuration) override;
    Future<zri::ZRI> createCatalog(const model::WritableCatalogConfiguration& configuration) override;
    Future<Unit> deleteCatalog(const zri::ZRI& zri) override;
    Future<Unit> deleteLayer(const zri::ZRI& zri, const std::string& layer) override;
    Future<Unit> removeAutomaticVersionDeletion(const zri::ZRI& zri) override;
    Future<Unit> updateLayer(const zri::ZRI& zri, const std::string& layerId,
                             const model::UpdatableLayer& layer) override;
    Future<std::vector<model::SubscriptionConfiguration>> listSubscriptions(
        std::optional<std::int32_t> limit = std::nullopt) override;
    Future<zri::ZRI> subscribe(const model::WritableSubscriptionConfiguration& configuration) override;
    Future<Unit> unsubscribe(const zri::ZRI& zri) override;
    Future<model::SubscriptionConfiguration> getSubscriptionConfiguration(const zri::ZRI& zri) override;

    // Polls the status link until it leaves "pending"; fails on "failure", an unknown status, or when it is still
    // "pending" after `configStatusPollTimeout`.
    Future<service::config::StatusResponse> waitForStatus(const std::string& operationName,
                                                          const service::config::Operation& operation);
    // Polls the token until it leaves "pending"; "active" and "deleted" end it, "failed" and unknown states fail.
    Future<service::config::SubscriptionStatusResponse> waitForSubscriptionStatus(
        const std::string& operationName, const service::config::SubscriptionStatusToken& statusToken);
    // Reads the configuration link, again while it answers 403, until `awaitPermissionsOnCreationTimeout` has gone.
    Future<model::CatalogConfiguration> waitForConfiguration(const std::string& operationName, const std::string& href);

private:
    template <class R>
    Future<R> pollStatus(const std::string& operationName, const std::string& target, std::function<Future<R>()> poll,
                         std::function<bool(const R&)> pending, std::function<std::exception_ptr(const R&)> judge);
    void invalidate(const zri::ZRI& zri) const;
    // Once the change has started: logs its name, drops the catalog's cached configuration and waits for its status.
    Future<Unit> awaitChange(Future<service::config::Operation> started, const zri::ZRI& zri, std::string name);

    HandlerSettings internalSettings_;
    std::shared_ptr<service::config::ConfigService> configService_;
    ClientExecutionContext clientExecutionContext_;
    FiniteDuration configStatusPollInterval_;
    FiniteDuration awaitPermissionsOnCreationTimeout_;
    FiniteDuration configStatusPollTimeout_;
    std::function<void(const zri::ZRI&)> invalidateCache_;
    base::log::Logger log_;
};

}  // namespace ostrel::platform::data::client::facade
