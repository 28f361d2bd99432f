/*
 * Builds a provider around one fixed Kafka broker taken from configuration. The constructor reads
 * the "stream.service" section, splits the endpoint text into host and port, and keeps the result
 * as a one-entry endpoint list. A missing key or a bad endpoint makes construction throw, so a
 * provider that exists has a parsed endpoint.
 */
#include "platform/data/client/service/stream/EmbeddedStreamConfigProvider.h"

#include <cstdint>
#include <limits>

namespace ostrel::platform::data::client::service::stream {

namespace {

std::string joined(const std::vector<std::string>& pieces) {
    std::string out = "[";
    for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? ", \"" : "\"") + pieces[i] + "\"";
    return out + "]";
}

// An optional sign, then decimal digits, within the 32-bit range.
std::int32_t parsePort(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    // Empty text and a lone sign both stop here, since no digit follows.
    if (i == text.size()) throw NumberFormatException("For input string: \"" + text + "\"");
    std::int64_t value = 0;
    // The limit is a magnitude, one larger for negatives: "-2147483648" passes while "2147483648"
    // is refused.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') throw NumberFormatException("For input string: \"" + text + "\"");
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the 64-bit accumulator from overflowing, however long
        // the text is.
        if (value > limit) throw NumberFormatException("For input string: \"" + text + "\"");
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

// The base class is initialised first, so the message reads the pieces before they are moved into
// the field.
EndpointMatchException::EndpointMatchException(std::vector<std::string> pieces)
    : std::runtime_error("Endpoint is not host:port: " + joined(pieces)), pieces_(std::move(pieces)) {}

KafkaEndpoint EmbeddedStreamConfigProvider::parseEndpoint(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // "kafka:9092::" yields "kafka", "9092" and two empty pieces, which are trimmed to leave two.
    // Empty text ends with no pieces and is refused.
    for (;;) {
        const auto colon = text.find(':', start);
        pieces.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    if (pieces.size() != 2) throw EndpointMatchException(std::move(pieces));
    return KafkaEndpoint{pieces[0], parsePort(pieces[1])};
}

// Fields initialise in declaration order: the section is read from the stored configuration, and
// the later fields read from the section.
EmbeddedStreamConfigProvider::EmbeddedStreamConfigProvider(base::config::Config dataClientConfiguration,
                                                           ClientExecutionContext clientExecutionContext,
                                                           base::log::Logger log)
    : dataClientConfiguration_(std::move(dataClientConfiguration)),
      clientExecutionContext_(clientExecutionContext),
      log_(log ? std::move(log) : base::log::getLogger("EmbeddedStreamConfigProvider")),
      config_(dataClientConfiguration_.getConfig("stream.service")),
      clientId_(config_.getString("clientId")),
      groupPrefix_(config_.getString("groupPrefix")),
      endpoints_{parseEndpoint(config_.getString("endpoint"))} {
    log_->info("running embedded stream service");
}

}  // namespace ostrel::platform::data::client::service::stream
