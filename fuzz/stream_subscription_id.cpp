// Subscription ids of the local stream API as the routes receive them. Parsing refuses only with the not-found
// failure or the requirement failure; an id that parses writes back as prefix "/" consumer id, and the prefix of a
// group holds its components as they are.
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/server/stream/StreamSubscriptionId.h"

using ostrel::platform::data::local::common::NoSuchElementException;
using ostrel::platform::data::local::dataservice::server::stream::GroupKey;
using ostrel::platform::data::local::dataservice::server::stream::StreamSubscriptionId;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::string text(input.until('\n'));
    try {
        const auto id = StreamSubscriptionId::parse(text);
        FUZZ_CHECK(!id.prefix().empty() && !id.consumerId().empty(), "an empty piece in " + text);
        FUZZ_CHECK(id.prefix().find('/') == std::string::npos && id.consumerId().find('/') == std::string::npos,
                   "a slash inside a piece of " + text);
        FUZZ_CHECK(StreamSubscriptionId::parse(id.text()) == id, "no round trip of " + text);
    } catch (const NoSuchElementException&) {
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }

    // Any three components make the prefix that joins them.
    const GroupKey key{std::string(input.until('\n')), std::string(input.until('\n')), std::string(input.rest())};
    if (!key.catalogId.empty() && !key.layerId.empty() && !key.groupId.empty()) {
        const auto prefix = StreamSubscriptionId::prefixOf(key);
        FUZZ_CHECK(prefix == "subscription-" + key.catalogId + "-" + key.layerId + "-" + key.groupId,
                   "the prefix " + prefix + " is not the plain form");
    }
    return 0;
}
