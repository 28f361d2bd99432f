// The URI of a REST request: a base URL (from an API lookup) and the path of a record, split at the first newline.
// Joined, they give what parsing the joined text gives: the URI with its query dropped, or std::invalid_argument
// when the text is no URI, whichever base URL the thread joined before.
#include <boost/url.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/data/client/http/Endpoint.h"

namespace {

using ostrel::platform::data::client::ApiType;
using ostrel::platform::data::client::QueryMap;
using ostrel::platform::data::client::RestEndpoint;

struct Record final : RestEndpoint {
    std::string p;
    const ApiType& apiType() const override { return ApiType::QueryApiType; }
    std::string path() const override { return p; }
    QueryMap query() const override { return {}; }
    std::string toString() const override { return "Record"; }
};

// What the join gives when it is parsed.
std::optional<std::string> parsedJoin(const std::string& text) {
    if (!boost::urls::parse_uri(text)) return std::nullopt;
    std::string uri = text;
    if (auto q = uri.find('?'); q != std::string::npos)
        uri.erase(q, uri.find('#') == std::string::npos ? std::string::npos : uri.find('#') - q);
    return uri;
}

std::optional<std::string> joined(const Record& record, const std::string& base) {
    try {
        return record.asHttpRequest(base).uri;
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(qev::fuzz::asText(data, size));
    const auto cut = input.find('\n');
    const std::string base = input.substr(0, cut);
    Record record;
    record.p = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    const auto expected = parsedJoin(base + record.p);
    // Once as the first join of this base on the thread, once with it remembered.
    Record other;
    other.p = "/other";
    joined(other, "https://fuzz.test/v1");
    FUZZ_CHECK(joined(record, base) == expected, "the first join of " + base + " and " + record.p);
    FUZZ_CHECK(joined(record, base) == expected, "the second join of " + base + " and " + record.p);
    return 0;
}
