#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/http/HttpClient.h"

namespace base::http {

// The answer of a service of this process to a request that never left it: its head, then its body piece by piece.
struct InProcessAnswer {
    int status = 0;
    std::string reason;
    Headers headers;
    // Hands the next pieces of the body to `sink` and returns whether more may follow; ProtocolError when the body
    // broke off. Null for an answer without body.
    std::function<bool(const BodySink& sink)> next;
};

// Answers a request on the calling thread; the request's body (its `body`, `sharedBody` or `bodySource`) is read
// while it does. `userAgent` is the one the client's settings name, sent when the request names none.
using InProcessService = std::function<InProcessAnswer(const Request& request, const std::string& userAgent)>;

// From now on the requests of this process to `origin` ("http://127.0.0.1:8080", as the URLs begin) are answered by
// `service` without a socket, until stopServingInProcess. A later call for the same origin replaces the service.
void serveInProcess(const std::string& origin, InProcessService service);
void stopServingInProcess(const std::string& origin);
// The service that answers `url`, null when its origin is served over the network.
std::shared_ptr<const InProcessService> inProcessServiceOf(std::string_view url);

}  // namespace base::http
