#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "account/util/Exceptions.h"
#include "base/config/Config.h"
#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/service/stream/KafkaEndpoint.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::stream {

// An operation this system does not provide.
using UnsupportedOperationException = ostrel::account::UnsupportedOperationException;

// The Kafka connection settings of one stream.
struct KafkaStreamSettings {
    std::string clientId;
    std::string groupPrefix;
    std::vector<KafkaEndpoint> endpoints;

    bool operator==(const KafkaStreamSettings&) const = default;
};

// Supplies the Kafka connection settings of stream layers to a direct Kafka component.
class StreamConfigProvider {
public:
    virtual ~StreamConfigProvider() = default;
    virtual base::runtime::Future<KafkaStreamSettings> getKafkaSettings(const zri::ZRI& zri, const std::string& layerId,
                                                                        const HandlerSettings& internalSettings) = 0;
    virtual base::runtime::Future<KafkaStreamSettings> getKafkaNotificationSettings(
        const zri::ZRI& zri, const HandlerSettings& internalSettings) = 0;
};

// A provider that has no Kafka settings to give: both operations fail with UnsupportedOperationException.
class NoKafkaStreamConfigProvider : public StreamConfigProvider {
public:
    base::runtime::Future<KafkaStreamSettings> getKafkaSettings(const zri::ZRI& zri, const std::string& layerId,
                                                                const HandlerSettings& internalSettings) override;
    base::runtime::Future<KafkaStreamSettings> getKafkaNotificationSettings(
        const zri::ZRI& zri, const HandlerSettings& internalSettings) override;
};

// The provider of a data client configuration (rooted at the data client): the embedded one when
// "stream.service.implementation" is exactly "embedded", else the default one over the stream request handler.
// Throws what building the embedded provider throws.
std::shared_ptr<StreamConfigProvider> streamConfigProvider(const base::config::Config& dataClientConfiguration,
                                                           std::shared_ptr<HttpHandler> streamRequestResponseHandler,
                                                           ClientExecutionContext clientExecutionContext,
                                                           base::log::Logger log = nullptr);

}  // namespace ostrel::platform::data::client::service::stream
