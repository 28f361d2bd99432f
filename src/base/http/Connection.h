#pragma once

#include "base/http/HttpClient.h"

namespace base::http {

// One HTTP exchange: the seam of a REST client. A client class sends its requests through a connection;
// HttpConnection sends them with the program's HTTP client, tests put a mock in its place.
class Connection {
public:
    virtual ~Connection() = default;
    // The answer, whatever its status; no answer at all is an HttpError.
    virtual Response execute(const Request& request) = 0;
};

// A connection over an HTTP client of its own settings (time-outs, proxy, redirects, TLS).
class HttpConnection final : public Connection {
public:
    explicit HttpConnection(ClientSettings settings = {}) : client_(std::move(settings)) {}

    Response execute(const Request& request) override { return client_.execute(request); }
    const ClientSettings& settings() const { return client_.settings(); }

private:
    HttpClient client_;
};

}  // namespace base::http
