// Path templates, path splitting and percent decoding of the router. The input is a template, a line break and a
// raw request target. A template is taken or refused with std::invalid_argument; a path that a template matches
// is rebuilt from the bound parameters and matches again with the same parameters; percent-encoded segments
// split back to themselves; the router, given the template as its one route, answers what the template says, and
// a rest routed on the path with its slashes folded comes back as it was sent; the exchange's query accessor never
// fails, and its first value of a name is the first of all its values.
#include <httplib.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/http/HttpClient.h"
#include "base/httpserver/PathTemplate.h"
#include "base/httpserver/RewriteRule.h"
#include "base/httpserver/Router.h"
#include "base/text/PercentEncoding.h"

namespace {

using base::httpserver::PathTemplate;

std::string encodedPath(const std::vector<std::string>& segments) {
    std::string path;
    for (const auto& segment : segments) path += "/" + base::text::percentEncode(segment);
    return path;
}

// The raw path that the template builds from its parameters ("*" split again at "/"), segment by segment as the
// template reads its pattern.
std::string rebuild(std::string_view pattern, const PathTemplate::Parameters& parameters) {
    std::vector<std::string_view> parts;
    if (pattern.starts_with('/')) pattern.remove_prefix(1);
    for (std::size_t from = 0; !pattern.empty();) {
        const auto cut = pattern.find('/', from);
        parts.push_back(pattern.substr(from, cut == std::string_view::npos ? cut : cut - from));
        if (cut == std::string_view::npos) break;
        from = cut + 1;
    }
    std::vector<std::string> segments;
    std::size_t next = 0;
    for (const auto part : parts) {
        if (part == "*") {
            const std::string& value = parameters.at(next++).second;
            for (std::size_t from = 0; !value.empty();) {
                const auto cut = value.find('/', from);
                segments.push_back(value.substr(from, cut == std::string::npos ? cut : cut - from));
                if (cut == std::string::npos) break;
                from = cut + 1;
            }
        } else if (part.size() >= 2 && part.front() == '{' && part.back() == '}') {
            segments.push_back(parameters.at(next++).second);
        } else {
            segments.emplace_back(part);
        }
    }
    return encodedPath(segments);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::string pattern(input.until('\n'));
    const std::string target(input.rest());
    const std::string rawPath = target.substr(0, target.find('?'));

    std::vector<std::string> segments;
    try {
        segments = base::httpserver::splitPath(rawPath);
        const std::string decoded = base::httpserver::percentDecode(rawPath);
        FUZZ_CHECK(base::httpserver::percentDecode(base::text::percentEncode(decoded)) == decoded, "decode(encode)");
        if (!(segments.size() == 1 && segments[0].empty())) {
            FUZZ_CHECK(base::httpserver::splitPath(encodedPath(segments)) == segments, "segments split otherwise");
        }
        for (const auto& segment : segments) {
            const auto encoded = base::http::encodePathSegment(segment);
            FUZZ_CHECK(
                base::httpserver::splitPath("/" + encoded) == std::vector<std::string>{segment} || segment.empty(),
                "one encoded segment splits otherwise");
        }
    } catch (...) {
        FUZZ_UNEXPECTED();
    }

    try {
        httplib::Request request;
        request.target = target;
        httplib::Response response;
        const base::httpserver::Exchange exchange(request, response, nullptr);
        const auto mark = target.find('?');
        const std::string query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
        for (std::size_t from = 0; from < query.size();) {
            const auto end = std::min(query.find('&', from), query.size());
            const std::string pair = query.substr(from, end - from);
            std::string name = pair.substr(0, pair.find('='));
            std::replace(name.begin(), name.end(), '+', ' ');
            name = base::httpserver::percentDecode(name);
            const auto first = exchange.query(name);
            const auto all = exchange.queryValues(name);
            FUZZ_CHECK(pair.empty() || (first && !all.empty() && all.front() == *first),
                       "the first value of " + name + " is not the first of its values");
            from = end + 1;
        }
    } catch (...) {
        FUZZ_UNEXPECTED();
    }

    std::optional<PathTemplate> compiled;
    try {
        compiled.emplace(pattern);
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        const auto parameters = compiled->match(segments);
        if (parameters) {
            const std::string again = rebuild(pattern, *parameters);
            // "/" is the root: one empty segment has no raw path of its own.
            if (again != "/") {
                const auto rematched = compiled->match(base::httpserver::splitPath(again));
                FUZZ_CHECK(rematched == parameters, "the rebuilt path " + again + " matches otherwise");
            }
        }

        // The router with the template as its only route, and the path compacted first.
        base::httpserver::Router router;
        std::optional<PathTemplate::Parameters> bound;
        router.add("GET", pattern, [&](base::httpserver::Exchange& exchange) { bound = exchange.pathParams(); });
        for (const char* method : {"GET", "HEAD", "POST"}) {
            httplib::Request request;
            request.method = method;
            request.target = target;
            httplib::Response response;
            base::httpserver::Exchange exchange(request, response, nullptr);
            FUZZ_CHECK(exchange.segments() == segments, "the exchange splits the path otherwise");
            bound.reset();
            std::vector<std::string> allowed;
            const auto outcome = router.dispatch(exchange, &allowed);
            const bool routed = std::string_view(method) != "POST";
            using Outcome = base::httpserver::Router::Outcome;
            if (!parameters) {
                FUZZ_CHECK(outcome == Outcome::NotFound, "a path the template refuses was routed");
            } else if (routed) {
                FUZZ_CHECK(outcome == Outcome::Handled && bound == parameters, "the route bound otherwise");
            } else {
                FUZZ_CHECK(outcome == Outcome::MethodNotAllowed && allowed == std::vector<std::string>({"GET", "HEAD"}),
                           "POST to a GET route");
            }
            const bool rest = compiled->restPosition().has_value();
            if (outcome == Outcome::Handled && rest) {
                FUZZ_CHECK(exchange.verbatimRest() == exchange.pathParam("*"), "an unfolded path's rest changed");
            }
            base::httpserver::RewriteRule::compactSlashes().apply(exchange);
            FUZZ_CHECK(exchange.path().find("//") == std::string::npos, "slashes left after compacting");
            // Routed on the folded path, the rest comes as it was sent: never shorter than the folded one.
            if (routed && rest && router.dispatch(exchange) == Outcome::Handled) {
                FUZZ_CHECK(exchange.verbatimRest().size() >= exchange.pathParam("*").size(),
                           "a verbatim rest lost bytes");
            }
        }
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
