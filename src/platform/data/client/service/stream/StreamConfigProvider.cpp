/*
 * Chooses the stream settings provider for a data client and implements the base behaviour of a
 * provider without Kafka settings. The factory looks at one configuration key and builds either
 * the embedded provider or the default one. The two settings operations ignore their arguments and
 * answer with failed futures.
 */
#include "platform/data/client/service/stream/StreamConfigProvider.h"

#include <utility>

#include "platform/data/client/service/stream/DefaultStreamConfigProvider.h"
#include "platform/data/client/service/stream/EmbeddedStreamConfigProvider.h"

namespace ostrel::platform::data::client::service::stream {

base::runtime::Future<KafkaStreamSettings> NoKafkaStreamConfigProvider::getKafkaSettings(const zri::ZRI&,
                                                                                         const std::string&,
                                                                                         const HandlerSettings&) {
    // The failure travels inside the returned future, so a caller meets it where it handles the
    // result, not as an exception from this call.
    return base::runtime::Future<KafkaStreamSettings>::failedWith(
        UnsupportedOperationException("Kafka stream settings are not available"));
}

base::runtime::Future<KafkaStreamSettings> NoKafkaStreamConfigProvider::getKafkaNotificationSettings(
    const zri::ZRI&, const HandlerSettings&) {
    return base::runtime::Future<KafkaStreamSettings>::failedWith(
        UnsupportedOperationException("Kafka notification settings are not available"));
}

std::shared_ptr<StreamConfigProvider> streamConfigProvider(const base::config::Config& dataClientConfiguration,
                                                           std::shared_ptr<HttpHandler> streamRequestResponseHandler,
                                                           ClientExecutionContext clientExecutionContext,
                                                           base::log::Logger log) {
    const std::string key = "stream.service.implementation";
    // The path is tested first because reading a missing key throws; an absent key therefore
    // selects the default provider. The comparison is case-sensitive, so "Embedded" selects the
    // default too.
    if (dataClientConfiguration.hasPath(key) && dataClientConfiguration.getString(key) == "embedded") {
        // The request handler is not used on this branch.
        return std::make_shared<EmbeddedStreamConfigProvider>(dataClientConfiguration, clientExecutionContext,
                                                              std::move(log));
    }
    return std::make_shared<DefaultStreamConfigProvider>(std::move(streamRequestResponseHandler),
                                                         clientExecutionContext, std::move(log));
}

}  // namespace ostrel::platform::data::client::service::stream
