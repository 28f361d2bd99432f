/*
 * Turns endpoint records into HTTP requests and supplies the ids their attempts carry. A REST
 * record's path is appended to a base URL, checked by a quick character scan or else by a full URI
 * parse, and then its encoded query and headers are added. A hypermedia record brings a complete
 * link, which is parsed as a check and used unchanged. Both kinds start from the same bare
 * request, and a request template ties a record to the template id that its attempts share.
 */
#include "platform/data/client/http/Endpoint.h"

#include <boost/url.hpp>
#include <stdexcept>
#include <string_view>

#include "base/crypto/SecureRandom.h"
#include "base/text/Text.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/utils/ShortUUID.h"

namespace ostrel::platform::data::client {

std::set<int> Endpoint::retriableHttpStatusCodes() const {
    return HttpUtils::RetriableHttpStatusCodes();
}

namespace {
HttpRequest baseRequest(const Endpoint& e, std::string uri) {
    HttpRequest r;
    r.method = e.method();
    r.uri = std::move(uri);
    r.entity = e.httpEntity();
    return r;
}

// Whether `base` + `path` is a URI without parsing the two: `base` is an absolute URI with an authority and neither
// query nor fragment (the last one seen on this thread is remembered: an API has one base URL), and `path` is empty
// or "/" followed by path characters and percent escapes only.
bool isPlainJoin(const std::string& base, std::string_view path) {
    // Thread-local, so the remembered base needs no lock. It is assigned after the checks, so a
    // base that fails them is not remembered and is parsed again on the next call.
    thread_local std::string lastBase;
    if (base != lastBase) {
        auto parsed = boost::urls::parse_uri(base);
        if (!parsed || !parsed->has_authority() || parsed->has_query() || parsed->has_fragment()) return false;
        lastBase = base;
    }
    if (path.empty()) return true;
    if (path.front() != '/') return false;
    const auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (alnum(c) || std::string_view("-._~!$&'()*+,;=:@/").find(c) != std::string_view::npos) continue;
        // An escape needs both hex digits: "/a%2Fb" passes, while "/a%2" returns false. The skip
        // of 2 plus the loop's own step moves past the whole escape.
        if (c == '%' && i + 2 < path.size() && hex(path[i + 1]) && hex(path[i + 2])) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}
}  // namespace

HttpRequest RestEndpoint::asHttpRequest(const std::string& basePath) const {
    const std::string relative = path();
    std::string uri = basePath + relative;
    // False is not yet an error, it just calls for the full parse: the path "/a?x=1" stops the
    // quick check at '?', parses as a URI and then loses "?x=1" below.
    if (!isPlainJoin(basePath, relative)) {
        auto parsed = boost::urls::parse_uri(uri);
        if (!parsed) throw std::invalid_argument("Illegal URI: " + uri + " (" + parsed.error().message() + ")");
        // Replace the query of the joined URI by the record's query; the path stays exactly as given.
        if (auto q = uri.find('?'); q != std::string::npos)
            uri.erase(q, uri.find('#') == std::string::npos ? std::string::npos : uri.find('#') - q);
    }
    std::string query;
    for (const auto& [name, value] : queryAsSeq()) {
        if (!query.empty()) query += '&';
        query += UriUtils::queryEncode(name);
        // The marker yields "name" alone, while an ordinary empty value yields "name=".
        if (value != EmptyQueryValue()) query += "=" + UriUtils::queryEncode(value);
    }
    if (!query.empty()) {
        auto hash = uri.find('#');
        uri.insert(hash == std::string::npos ? uri.size() : hash, "?" + query);
    }
    HttpRequest r = baseRequest(*this, uri);
    auto accept = acceptHeader();
    r.headers.add(accept.name, accept.value);
    for (const auto& h : headers()) r.headers.add(h.name, h.value);
    return r;
}

// A name with the values 1 and 2 gives two pairs in that order; a name with an empty value list
// gives none and so does not reach the URI.
std::vector<std::pair<std::string, std::string>> RestEndpoint::queryAsSeq() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, values] : query()) {
        for (const auto& v : values) out.emplace_back(name, v);
    }
    return out;
}

const std::string& RestEndpoint::EmptyQueryValue() {
    // The length 5 is needed: without it the constructor would stop at the leading NUL and give an
    // empty string, and ordinary empty values would then lose their "=".
    static const std::string marker("\0bare", 5);
    return marker;
}

// Absent values are skipped, and a repeated name keeps its first position but takes its last
// value: a=1, b absent, c=3, a=2 gives a=2, c=3.
QueryMap RestEndpoint::createParamMap(const std::vector<std::pair<std::string, std::optional<std::string>>>& params) {
    QueryMap out;
    for (const auto& [name, value] : params) {
        if (!value) continue;
        bool replaced = false;
        for (auto& entry : out) {
            if (entry.first == name) {
                entry.second = {*value};
                replaced = true;
            }
        }
        if (!replaced) out.emplace_back(name, std::vector<std::string>{*value});
    }
    return out;
}

HttpRequest HyperMediaEndpoint::asHttpRequest() const {
    std::string link = uri();
    auto parsed = boost::urls::parse_uri(link);
    if (!parsed) throw std::invalid_argument("Illegal URI: " + link + " (" + parsed.error().message() + ")");
    HttpRequest r = baseRequest(*this, link);
    for (const auto& h : headers()) r.headers.add(h.name, h.value);
    return r;
}

TemplateId::TemplateId() : id_(ShortUUID::next()), operationId_(base::crypto::randomUuid()) {}

std::string TemplateId::requestId() const {
    std::string id;
    id.reserve(id_.size() + 37);
    id += id_;
    id += '-';
    base::crypto::appendRandomUuid(id);
    return id;
}

// The pointer test settles a shared record and two nulls without building any text. Two templates
// that each made their own default template id are unequal even when everything else matches.
bool RequestTemplate::operator==(const RequestTemplate& o) const {
    bool sameEndpoint =
        endpoint == o.endpoint || (endpoint && o.endpoint && endpoint->toString() == o.endpoint->toString());
    return zri == o.zri && sameEndpoint && byteRange == o.byteRange && templateId == o.templateId;
}

std::string RequestTemplate::toString() const {
    const auto some = [](std::string text) { return base::text::concat({"Some(", text, ")"}); };
    return base::text::concat({"RequestTemplate(", zri ? some(zri->toString()) : "None", ",",
                               endpoint ? endpoint->toString() : "null", ",",
                               byteRange ? some(byteRange->toString()) : "None", ",", templateId->id(), ")"});
}

}  // namespace ostrel::platform::data::client
