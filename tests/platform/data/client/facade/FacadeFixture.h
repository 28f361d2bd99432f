#pragma once

#include <memory>
#include <string>

#include "platform/data/client/facade/FacadeServices.h"
#include "platform/data/client/model/Layer.h"
#include "platform/data/client/pipeline/PipelineFixture.h"
#include "platform/data/client/service/config/DefaultConfigService.h"
#include "platform/data/client/service/ingest/IngestionService.h"
#include "platform/data/client/service/metadata/DefaultMetadataService.h"
#include "platform/data/client/service/publish/PublishServiceImpl.h"
#include "platform/data/client/service/query/DefaultQueryService.h"
#include "platform/data/client/service/stream/DefaultStreamConfigProvider.h"

namespace ostrel::platform::data::client::testing {

// The pipeline fixture with every data API of the demo catalog looked up at the fake platform, and the facade's
// shared services over the one handler: the real service clients, the HTTP stream connector, and the fixture's
// signer and locator for every caller's settings.
struct FacadeFixture : PipelineFixture {
    std::shared_ptr<HttpHandler> sharedHandler;
    facade::FacadeServices services;

    void SetUp() override {
        PipelineFixture::SetUp();
        const std::string u = fake.url();
        std::string apis = "[";
        for (const ApiType* t :
             {&ApiType::ArtifactApiType, &ApiType::BlobstoreDataApiType, &ApiType::BlobstoreV2ApiType,
              &ApiType::BlobstoreVolatileApiType, &ApiType::ConfigApiType, &ApiType::IndexApiType,
              &ApiType::IngestApiType, &ApiType::InteractiveMapApiType, &ApiType::MetadataApiType,
              &ApiType::PublishApiType, &ApiType::QueryApiType, &ApiType::StreamApiType}) {
            if (apis.size() > 1) apis += ",";
            apis += "{\"api\":\"" + t->api() + "\",\"version\":\"" + t->version() + "\",\"baseURL\":\"" + u + "/" +
                    t->api() + "/" + t->version() + "\",\"parameters\":{}}";
        }
        apis += "]";
        fake.on("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis", support::Reply::json(apis));
        fake.on("GET", "/lookup/v1/platform/apis", support::Reply::json(apis));

        // The handler is shared with the fixture's own (it stays owned by the fixture and outlives the services).
        sharedHandler = std::shared_ptr<HttpHandler>(handler.get(), [](HttpHandler*) {});
        services.clientExecutionContext = ctx;
        services.configService = std::make_shared<service::config::DefaultConfigService>(sharedHandler, ctx);
        services.metadataService = std::make_shared<service::metadata::DefaultMetadataService>(sharedHandler, ctx);
        services.queryService = std::make_shared<service::query::DefaultQueryService>(sharedHandler, ctx);
        services.publishService = std::make_shared<service::publish::PublishServiceImpl>(sharedHandler, ctx);
        services.ingestionService = std::make_shared<service::ingest::IngestionServiceImpl>(sharedHandler, ctx);
        services.streamConfigProvider =
            std::make_shared<service::stream::DefaultStreamConfigProvider>(sharedHandler, ctx);
        services.requestResponseHandler = [h = sharedHandler](const std::string&) { return h; };
        auto internal = std::make_shared<InternalSettings>();
        internal->requestSigner = signer;
        internal->endpointLocator = locator;
        services.asInternalSettings = [internal](const Settings&) {
            return std::shared_ptr<const InternalSettings>(internal);
        };
        services.selectSupportedStream = [](facade::ConnectorType) {
            return facade::StreamType(facade::HttpSupport{});
        };
    }

    void TearDown() override {
        services = facade::FacadeServices{};
        sharedHandler.reset();
        PipelineFixture::TearDown();
    }

    zri::ZRI demo() const { return catalog; }
};

// A layer of a test catalog; `compressed` gives it the gzip content encoding.
inline model::Layer layer(std::string id, model::LayerType type, bool compressed = false) {
    model::Layer l;
    l.id = std::move(id);
    l.layerType = std::move(type);
    if (compressed) l.contentEncoding = model::ContentEncoding::gzip;
    return l;
}

}  // namespace ostrel::platform::data::client::testing
