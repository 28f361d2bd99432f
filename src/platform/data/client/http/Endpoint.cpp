#include "platform/data/client/http/Endpoint.h"

#include <boost/url.hpp>
#include <stdexcept>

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
}  // namespace

HttpRequest RestEndpoint::asHttpRequest(const std::string& basePath) const {
    std::string text = basePath + path();
    auto parsed = boost::urls::parse_uri(text);
    if (!parsed) throw std::invalid_argument("Illegal URI: " + text + " (" + parsed.error().message() + ")");
    // Replace the query of the joined URI by the record's query; the path stays exactly as given.
    std::string uri(parsed->buffer());
    if (auto q = uri.find('?'); q != std::string::npos)
        uri.erase(q, uri.find('#') == std::string::npos ? std::string::npos : uri.find('#') - q);
    std::string query;
    for (const auto& [name, value] : queryAsSeq()) {
        if (!query.empty()) query += '&';
        query += UriUtils::queryEncode(name);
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

std::vector<std::pair<std::string, std::string>> RestEndpoint::queryAsSeq() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, values] : query()) {
        for (const auto& v : values) out.emplace_back(name, v);
    }
    return out;
}

const std::string& RestEndpoint::EmptyQueryValue() {
    static const std::string marker("\0bare", 5);
    return marker;
}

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
    return id_ + "-" + base::crypto::randomUuid();
}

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
