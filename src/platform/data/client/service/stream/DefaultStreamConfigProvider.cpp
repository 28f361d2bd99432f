#include "platform/data/client/service/stream/DefaultStreamConfigProvider.h"

namespace ostrel::platform::data::client::service::stream {

DefaultStreamConfigProvider::DefaultStreamConfigProvider(std::shared_ptr<HttpHandler> requestResponseHandler,
                                                         ClientExecutionContext clientExecutionContext,
                                                         base::log::Logger log)
    : requestResponseHandler_(std::move(requestResponseHandler)),
      clientExecutionContext_(clientExecutionContext),
      log_(log ? std::move(log) : base::log::getLogger("DefaultStreamConfigProvider")) {}

base::runtime::Future<KafkaStreamSettings> DefaultStreamConfigProvider::getKafkaSettings(const zri::ZRI&,
                                                                                         const std::string&,
                                                                                         const HandlerSettings&) {
    return base::runtime::Future<KafkaStreamSettings>::failedWith(
        UnsupportedOperationException("Kafka stream settings are not available"));
}

base::runtime::Future<KafkaStreamSettings> DefaultStreamConfigProvider::getKafkaNotificationSettings(
    const zri::ZRI&, const HandlerSettings&) {
    return base::runtime::Future<KafkaStreamSettings>::failedWith(
        UnsupportedOperationException("Kafka notification settings are not available"));
}

}  // namespace ostrel::platform::data::client::service::stream
