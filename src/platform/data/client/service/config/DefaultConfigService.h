#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/log/Log.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/service/config/ConfigService.h"
#include "platform/data/client/service/config/ConfigWireRecords.h"

namespace ostrel::platform::data::client::service::config {

// The configuration client over the request pipeline. Every operation is one request (the subscription listing one
// per page); it judges the statuses its operations name and decodes the bodies; it never retries, polls or waits.
class DefaultConfigService final : public ConfigService {
public:
    DefaultConfigService(std::shared_ptr<HttpHandler> httpHandler, ClientExecutionContext clientExecutionContext);

    Future<bool> exists(const zri::ZRI& zri, const HandlerSettings& settings) override;
    Future<model::CatalogConfiguration> getConfig(const zri::ZRI& zri, const HandlerSettings& settings) override;
    Future<model::CatalogConfiguration> getConfigFromHref(const HandlerSettings& settings,
                                                          const std::string& href) override;
    Future<Operation> createCatalog(const model::WritableCatalogConfiguration& configuration,
                                    const HandlerSettings& settings) override;
    Future<Operation> updateCatalog(const zri::ZRI& zri, const model::WritableCatalogConfiguration& configuration,
                                    const HandlerSettings& settings) override;
    Future<StatusResponse> status(const HandlerSettings& settings, const std::string& url) override;
    Future<std::shared_ptr<CatalogSource>> listCatalogs(const model::ListCatalogsParams& params,
                                                        const HandlerSettings& settings) override;
    Future<Operation> deleteCatalog(const zri::ZRI& zri, const HandlerSettings& settings) override;
    Future<Operation> deleteLayer(const zri::ZRI& zri, const std::string& layer,
                                  const HandlerSettings& settings) override;
    Future<Operation> removeAutomaticVersionDeletion(const zri::ZRI& zri, const HandlerSettings& settings) override;
    Future<Operation> updateLayer(const zri::ZRI& zri, const std::string& layerId, const HandlerSettings& settings,
                                  const model::UpdatableLayer& layer) override;
    Future<SubscriptionStatusResponse> subscriptionStatus(const std::string& statusToken,
                                                          const HandlerSettings& settings) override;
    Future<SubscriptionStatusToken> subscribe(const model::WritableSubscriptionConfiguration& configuration,
                                              const HandlerSettings& settings) override;
    Future<SubscriptionStatusToken> unsubscribe(const zri::ZRI& zri, const HandlerSettings& settings) override;
    Future<model::SubscriptionConfiguration> getSubscriptionConfig(const zri::ZRI& zri,
                                                                   const HandlerSettings& settings) override;
    Future<std::vector<model::SubscriptionConfiguration>> listSubscriptions(std::optional<std::int32_t> limit,
                                                                            const HandlerSettings& settings) override;
    Future<model::CatalogSubsetsFingerprint> getSubsetsFingerprint(const zri::ZRI& zri,
                                                                   const HandlerSettings& settings) override;

    // The mapping between the documents of the configuration API and the catalog model. Readers drop layers of
    // unknown type with the warning "Ignoring unknown layer type '<type or <none>>'" through `log`. Failures are
    // JsonRecordException (a document that does not fit its record), std::invalid_argument (missing members, model
    // requirements, automatic version deletion, creation times) or a resource name's parse failure.
    static model::CatalogConfiguration unmarshalConfig(std::string_view text, const base::log::Logger& log);
    static model::CatalogConfiguration unmarshalConfig(const boost::json::value& json, const base::log::Logger& log);
    // Every item of "results"."items", in order; the first that fails fails the page.
    static std::vector<model::CatalogConfiguration> unmarshalConfigs(std::string_view text,
                                                                     const base::log::Logger& log);
    static StatusResponse unmarshalStatusResponse(std::string_view text);
    static SubscriptionStatusResponse unmarshalSubscriptionStatusResponse(std::string_view text);
    // The catalog document without the members the service owns; the placeholders "unsupported" and throughputs
    // below 0 left out.
    static std::string marshalWritableConfig(const model::WritableCatalogConfiguration& configuration);
    // The update document of one editor: only what it sets. Throughputs below 0 and the content type "unsupported"
    // are never written; TTL texts travel as the editor holds them (an unknown one as it was read).
    static std::string marshalUpdatableLayer(const model::UpdatableLayer& layer);

    static model::AutomaticVersionDeletion toAutomaticVersionDeletion(const RawAutomaticVersionDeletion& raw);
    static RawAutomaticVersionDeletion toRawAutomaticVersionDeletion(const model::AutomaticVersionDeletion& value);
    static boost::json::value discardUnknownLayerTypes(const boost::json::value& json, const base::log::Logger& log);

private:
    template <class T>
    Future<T> readRecord(Future<HttpResponse> response);
    Future<std::string> readText(Future<HttpResponse> response);

    std::shared_ptr<HttpHandler> httpHandler_;
    ClientExecutionContext clientExecutionContext_;
    base::log::Logger log_;
};

}  // namespace ostrel::platform::data::client::service::config
