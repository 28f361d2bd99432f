#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/httpserver/Router.h"
#include "platform/data/local/common/server/ErrorResponse.h"
#include "platform/data/local/common/server/HostPolicy.h"
#include "platform/data/local/common/server/ServerErrors.h"

namespace ostrel::platform::data::local::dataservice::server {

using common::server::ActionResult;
using common::server::ErrorResponse;

// The error text of a request refused because the process had no file descriptor left.
inline constexpr std::string_view TOO_MANY_OPEN_FILES =
    "The server has too many open files at the moment; try the request again later";

// The base of every request handler of the local data service: the JSON error body, the mapping of failures to
// answers, the cross-origin headers and the OPTIONS answer. Refusals of the client's input (invalid arguments,
// operations the local store does not offer, its assertion failures) are answered 400; other failures that are
// not not-found failures (nor one of the conflict kinds) are answered 500 with their message, never their C++
// kind; their causes go to the log, never to the client. A file that could not be opened for want of descriptors
// is answered 503 with TOO_MANY_OPEN_FILES, not the engine's text. Cross-origin access is allowed only to the service's
// own origins and never under /oauth/.
class BaseServlet : public base::httpserver::RequestHandler {
public:
    // `hostPolicy` names the service's own origins (loopback only when null); with `autoRange`, successful GET
    // answers are cut to the request's byte range.
    explicit BaseServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy = nullptr,
                         bool autoRange = false);

    void addRoutes(base::httpserver::Routes& routes) final;
    void handle(base::httpserver::Exchange& exchange, const base::httpserver::RouteAction& action) override;

    // The mapping of the handler: the conflict kinds (409), then the default mapping.
    virtual std::optional<ActionResult> transformException(const std::exception_ptr& failure) const;
    // Not implemented 501, not found 404, a request body too large to read 413, a method not allowed 405 (with
    // "Allow"), invalid argument, unsupported operation and assertion failure 400, unsupported media type 415,
    // forwarded answer as it came, files run out 503, anything else 500.
    static ActionResult defaultExceptionTransformations(const std::exception_ptr& failure);

    // The request headers that the routes read; the preflight answer allows these only.
    virtual std::vector<std::string> allowedRequestHeaders() const;

    // The request body of a route that reads JSON; a body declared as another format (see isJsonContentType) is
    // refused with base::httpserver::UnsupportedMediaTypeException (415) before it is read.
    static std::string readJsonBody(base::httpserver::Exchange& exchange);

protected:
    virtual void servletRoutes(base::httpserver::Routes& routes) = 0;
    // The name under which messages quote what a route's trailing "*" matched.
    virtual std::string restParameterName() const { return "path"; }

private:
    void crossOriginHeaders(base::httpserver::Exchange& exchange) const;
    void options(base::httpserver::Exchange& exchange) const;

    std::shared_ptr<const common::server::HostPolicy> hostPolicy_;
    bool autoRange_;
};

// A servlet whose routes call the operations of one API.
template <class Api>
class ApiServlet : public BaseServlet {
public:
    ApiServlet(std::shared_ptr<Api> api, std::shared_ptr<const common::server::HostPolicy> hostPolicy)
        : BaseServlet(std::move(hostPolicy)), api_(std::move(api)) {}

protected:
    ApiServlet(std::shared_ptr<Api> api, std::shared_ptr<const common::server::HostPolicy> hostPolicy, bool autoRange)
        : BaseServlet(std::move(hostPolicy), autoRange), api_(std::move(api)) {}

    std::shared_ptr<Api> api_;
};

// Writes an answer into the response (status, body, headers).
void render(const ActionResult& result, httplib::Response& response);

struct ServletScope {
    // Scheme, "://", host and port by which the client addressed the server (the Host header, whose host the
    // server's HostPolicy filter has accepted; the address the request arrived on without one, or when the header
    // is not a plain host with an optional port); the port is always written.
    static std::string baseUrl(const base::httpserver::Exchange& exchange);
    static std::string baseUrl(std::string_view hostHeader, const std::string& localAddress, int localPort);
};

// Whether a request body declared with this content type reads as JSON: "application/json", a "+json" type, no
// type at all and types the service does not know do; known types of other formats (text, forms, multipart, XML,
// octet streams, protobuf) do not.
bool isJsonContentType(std::string_view contentType);

struct DataLocalZriDiscovery {
    static std::string zriFromId(const std::string& id) { return "zri:local:data:::" + id; }
};

}  // namespace ostrel::platform::data::local::dataservice::server
