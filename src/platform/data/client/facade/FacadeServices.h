#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/facade/StreamType.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/RetryPolicyType.h"
#include "platform/data/client/service/artifact/ArtifactService.h"
#include "platform/data/client/service/config/ConfigService.h"
#include "platform/data/client/service/ingest/IngestionService.h"
#include "platform/data/client/service/metadata/MetadataService.h"
#include "platform/data/client/service/publish/PublishService.h"
#include "platform/data/client/service/query/DefaultQueryService.h"
#include "platform/data/client/service/stream/StreamConfigProvider.h"
#include "platform/data/client/settings/InternalSettings.h"
#include "platform/data/client/settings/Settings.h"
#include "platform/data/client/utils/FiniteDuration.h"

namespace ostrel::platform::data::client::facade {

// The facade's settings, read once from the data client's section ("ostrel.platform.data-client") by the core
// client and checked there.
struct FacadeSettings {
    FiniteDuration configStatusPollInterval = FiniteDuration::seconds(5);
    FiniteDuration awaitPermissionsOnCreationTimeout = FiniteDuration::seconds(90);
    FiniteDuration awaitStreamSubscriptionConsumptionTimeout = FiniteDuration::seconds(60);
    FiniteDuration commitPollInterval = FiniteDuration::seconds(15);
    std::int32_t kafkaPublishParallelism = 2048;
    // Absent: no bound ("infinite").
    std::optional<FiniteDuration> awaitConfigTimeout;
    // "query.query-by-parts"
    bool queryByParts = true;
    // Overall bounds of polls that could otherwise run forever: a change's status ("config.status-poll-timeout")
    // and a closed publication ("publish.commit-poll-timeout"). Reported as a time-out when passed.
    FiniteDuration configStatusPollTimeout = FiniteDuration(1, TimeUnit::Hours);
    FiniteDuration commitPollTimeout = FiniteDuration(6, TimeUnit::Hours);
    const RetryPolicyType* retryPolicyType = &RetryPolicyType::NormalRetryType;
    std::optional<std::string> userAgentSuffix;
};

// What every interface of the facade shares: the executors, the service clients built once per runtime, a maker
// of request handlers for the services that are built per call (blob, index, stream, interactive map), and the
// resolution of a caller's Settings into its runtime components. The core client fills it; tests fill it over a
// scripted platform.
struct FacadeServices {
    ClientExecutionContext clientExecutionContext;
    FacadeSettings settings;

    std::shared_ptr<service::config::ConfigService> configService;
    std::shared_ptr<service::metadata::MetadataService> metadataService;
    std::shared_ptr<service::query::QueryService> queryService;
    std::shared_ptr<service::publish::PublishService> publishService;
    std::shared_ptr<service::ingest::IngestionService> ingestionService;
    std::shared_ptr<service::artifact::ArtifactService> artifactService;
    std::shared_ptr<service::stream::StreamConfigProvider> streamConfigProvider;

    // A new request handler for a service's subsection ("stream", "index", "interactiveMap", "blobstore", ...).
    std::function<std::shared_ptr<HttpHandler>(const std::string& section)> requestResponseHandler;
    // The runtime components of a caller's settings (one per distinct value).
    std::function<std::shared_ptr<const InternalSettings>(const Settings& settings)> asInternalSettings;

    // The connector of a role (the stream reads of the query interface, the stream writes of the publish one).
    std::function<StreamType(ConnectorType type)> selectSupportedStream;

    HandlerSettings handlerSettings(const Settings& s) const { return HandlerSettings::of(*asInternalSettings(s)); }
};

}  // namespace ostrel::platform::data::client::facade
