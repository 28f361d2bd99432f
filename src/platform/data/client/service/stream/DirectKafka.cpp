/*
 * Reports that direct Kafka is unavailable: the function throws on each call, and the
 * configuration decides only the message.
 */
#include "platform/data/client/service/stream/DirectKafka.h"

namespace ostrel::platform::data::client::service::stream {

namespace {
// Shared by the lookup and both messages, so the key reported is the key read.
const std::string kImplementationKey = "stream.kafka.implementation";
}

std::shared_ptr<DirectKafka> directKafka(const base::config::Config& dataClientConfiguration,
                                         std::shared_ptr<StreamConfigProvider> /*streamConfigProvider*/,
                                         const RetryPolicyType& /*retryPolicy*/,
                                         ClientExecutionContext /*clientExecutionContext*/) {
    // A missing key is reported by its name, a present one by its configured value.
    if (!dataClientConfiguration.hasPath(kImplementationKey)) {
        throw UnsupportedOperationException("Direct Kafka is not configured: " + kImplementationKey + " is not set");
    }
    throw UnsupportedOperationException("Direct Kafka implementation " +
                                        dataClientConfiguration.getString(kImplementationKey) + " is not available");
}

}  // namespace ostrel::platform::data::client::service::stream
