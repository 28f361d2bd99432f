// The request side of the local lookup: the base URL taken from a Host header, the cloud lookup URL of a forwarded
// request and the answer as the data client reads it. Input: Host header, resource name, API name and version,
// one per line. A base URL is always "http://" + a plain host + ":" + a port (never user information, a path or a
// query); a forwarding target is refused (std::invalid_argument) or keeps each text as exactly one path segment;
// an answer reads back as written.
#include <boost/url.hpp>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/data/client/service/lookup/DiscoveryService.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/lookup/LookupRecords.h"
#include "platform/data/local/dataservice/server/lookup/ResourcesApiImpl.h"

namespace {

namespace server = ostrel::platform::data::local::dataservice::server;

bool ascii(const std::string& text) {
    for (const unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::string host(input.until('\n'));
    const std::string zri(input.until('\n'));
    const std::string api(input.until('\n'));
    const std::string version(input.rest());

    std::string base;
    try {
        base = server::ServletScope::baseUrl(host, "127.0.0.1", 8080);
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    const std::string linkText = base + "/config/v1";
    const auto link = boost::urls::parse_absolute_uri(linkText);
    FUZZ_CHECK(link.has_value(), "a base URL that is no URL: " + base);
    FUZZ_CHECK(link->scheme() == "http" && !link->has_userinfo() && link->has_port() && !link->has_query() &&
                   !link->has_fragment() && link->encoded_path() == "/config/v1",
               "a base URL with more than a host and a port: " + base);
    FUZZ_CHECK(base == "http://127.0.0.1:8080" || base.rfind("http://" + host.substr(0, host.rfind(':')), 0) == 0,
               "a base URL that names neither the Host header nor the local address: " + base);

    try {
        const auto target =
            server::lookup::ResourcesApiImpl::remoteTarget("https://cloud.example/lookup/v1", zri, {{api, version}});
        const auto url = boost::urls::parse_absolute_uri(target);
        FUZZ_CHECK(url.has_value() && !url->has_query() && !url->has_fragment(), "a target that is no plain URL");
        std::vector<std::string> segments;
        for (const auto segment : url->segments()) segments.emplace_back(segment);
        const std::vector<std::string> expected{"lookup", "v1", "resources", zri, "apis", api, version};
        FUZZ_CHECK(segments == expected, "a text that is not one path segment of the target: " + target);
    } catch (const std::invalid_argument&) {
        FUZZ_CHECK(zri.empty() || zri == "." || zri == ".." || api.empty() || api == "." || api == ".." ||
                       version.empty() || version == "." || version == "..",
                   "a target refused for texts that are path segments");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }

    if (ascii(api) && ascii(version)) {
        try {
            const server::lookup::API entry{api, version, base + "/config/v1", {{api, version}}};
            const auto read =
                ostrel::platform::data::client::DiscoveryService::parseResponse(server::lookup::writeApis({entry}));
            FUZZ_CHECK(read.endpoints.size() == 1 && read.endpoints[0].api == api &&
                           read.endpoints[0].version == version && read.endpoints[0].baseURL == entry.baseURL &&
                           read.endpoints[0].parameters == entry.parameters,
                       "an answer that the data client reads otherwise");
        } catch (...) {
            FUZZ_UNEXPECTED();
        }
    }
    return 0;
}
