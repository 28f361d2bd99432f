#pragma once

#include <boost/json.hpp>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/http/HttpClient.h"
#include "base/httpserver/Router.h"
#include "base/json/JsonRecords.h"
#include "base/runtime/Source.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/common/server/utils/HttpClient.h"

namespace ostrel::platform::data::local::common::server::utils {

// A remote URL that cannot be parsed; nothing was sent.
class MalformedUrlException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The answer of the cloud platform to a forwarded request: the remote status as received, the remote headers (names
// in lower case, the first value of each name, without "access-control-allow-origin" and without the hop-by-hop
// headers of the remote connection) and the remote body, read while it is sent on.
class ForwardedAnswer {
public:
    ForwardedAnswer(int status, std::map<std::string, std::string> headers,
                    std::shared_ptr<base::runtime::Source> body);

    int status() const { return status_; }
    const std::map<std::string, std::string>& headers() const { return headers_; }

    // The answer as the route framework sends it: status, headers, then the body as it arrives.
    ActionResult actionResult() const;
    // The whole body read as one JSON document, decompressed when the headers say "gzip". Malformed JSON fails with
    // base::json::JsonRecordException, malformed compressed data with std::runtime_error.
    boost::json::value getParsedBody();

    // The header map of the remote headers.
    static std::map<std::string, std::string> answerHeaders(const base::http::Headers& remote);

private:
    base::runtime::SourcePtr inputStream();

    int status_;
    std::map<std::string, std::string> headers_;
    std::shared_ptr<base::runtime::Source> body_;
};

// The mix-in of request handlers that forward a request about a remote resource to the cloud platform. `base` is
// the remote URL without query, computed only when the request is forwarded.
class Dispatch {
public:
    using HeaderOverrides = std::map<std::string, std::string>;
    using Base = std::function<std::string()>;

    virtual ~Dispatch() = default;

    // Raises DispatchedActionException with the forwarded answer; with forwarding off, a not-found failure
    // "Client tried to access cloud data, but remote access is disabled".
    [[noreturn]] void dispatch(base::httpserver::Exchange& exchange, const Base& base,
                               const HeaderOverrides& headerOverrides = {});

    // The forwarded answer's body mapped onto T (the status is not looked at); nothing with forwarding off.
    template <class T>
    std::optional<T> dispatchAndGetResult(base::httpserver::Exchange& exchange, const Base& base,
                                          const HeaderOverrides& headerOverrides = {}) {
        auto answer = dispatchAction(exchange, base, headerOverrides);
        if (!answer) return std::nullopt;
        return base::json::fromJson<T>(answer->getParsedBody());
    }

    // Whether a request header is sent on: hop-by-hop headers (Connection and the headers it names, Keep-Alive, TE,
    // Trailer, Transfer-Encoding, Upgrade, Proxy-*), Host, Content-Length and Expect are left to the HTTP client.
    static bool isForwardedHeader(std::string_view name);

protected:
    virtual std::optional<ForwardedAnswer> dispatchAction(base::httpserver::Exchange& exchange, const Base& base,
                                                          const HeaderOverrides& headerOverrides) = 0;
};

// The forwarding form: GET and HEAD go out as GET, POST as POST with the incoming body streamed without a declared
// length; every other method is refused (405) before anything is sent. It owns its remote HTTP client, whose proxy
// and proxy credentials come from `proxySource` (the remote platform access).
class ForwardingDispatch : public Dispatch, public HttpClient {
public:
    explicit ForwardingDispatch(std::shared_ptr<const HttpProxy> proxySource);

    std::optional<ProxyAddress> proxy() const override;
    std::optional<ProxyUserPassword> proxyCredentials() const override;

    std::optional<ForwardedAnswer> dispatchAction(base::httpserver::Exchange& exchange, const Base& base,
                                                  const HeaderOverrides& headerOverrides) override;

private:
    std::shared_ptr<const HttpProxy> proxySource_;
};

// The form of handlers assembled with forwarding off: nothing is sent and `base` is never computed.
class DisabledDispatch : public Dispatch {
public:
    std::optional<ForwardedAnswer> dispatchAction(base::httpserver::Exchange&, const Base&,
                                                  const HeaderOverrides&) override {
        return std::nullopt;
    }
};

}  // namespace ostrel::platform::data::local::common::server::utils
