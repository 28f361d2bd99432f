#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "base/config/Config.h"
#include "base/log/Log.h"
#include "platform/data/client/service/stream/StreamConfigProvider.h"

namespace ostrel::platform::data::client::service::stream {

// An "endpoint" text that does not split into a host and a port.
class EndpointMatchException : public std::runtime_error {
public:
    explicit EndpointMatchException(std::vector<std::string> pieces);
    const std::vector<std::string>& pieces() const { return pieces_; }

private:
    std::vector<std::string> pieces_;
};

// A port that is not a decimal 32-bit integer.
class NumberFormatException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The provider of a fixed Kafka service named in the section "stream.service" of the data client configuration
// ("clientId", "groupPrefix", "endpoint" as "host:port"). A missing or non-text key throws the configuration
// reader's ConfigException. Nothing in this system asks it for settings; both operations fail with
// UnsupportedOperationException.
class EmbeddedStreamConfigProvider final : public NoKafkaStreamConfigProvider {
public:
    EmbeddedStreamConfigProvider(base::config::Config dataClientConfiguration,
                                 ClientExecutionContext clientExecutionContext, base::log::Logger log = nullptr);

    // Splits at every ":", dropping empty pieces at the end; exactly two pieces give host and port. Throws
    // EndpointMatchException for another count, NumberFormatException for a port that is not a decimal integer
    // (an optional sign, then digits) in the 32-bit range.
    static KafkaEndpoint parseEndpoint(const std::string& text);

    const std::string& clientId() const { return clientId_; }
    const std::string& groupPrefix() const { return groupPrefix_; }
    const std::vector<KafkaEndpoint>& endpoints() const { return endpoints_; }
    const base::config::Config& config() const { return config_; }
    const ClientExecutionContext& clientExecutionContext() const { return clientExecutionContext_; }

private:
    base::config::Config dataClientConfiguration_;
    ClientExecutionContext clientExecutionContext_;
    base::log::Logger log_;
    base::config::Config config_;
    std::string clientId_;
    std::string groupPrefix_;
    std::vector<KafkaEndpoint> endpoints_;
};

}  // namespace ostrel::platform::data::client::service::stream
