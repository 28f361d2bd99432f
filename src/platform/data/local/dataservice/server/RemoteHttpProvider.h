#pragma once

#include <memory>

#include "base/http/Connection.h"

namespace ostrel::platform::data::local::dataservice::server {

// The connection through which the sign-in client sends its token requests on the HTTP client of a remote platform
// access, so that sign-in goes through the same proxy as every other call to the platform. The client belongs to
// the access object: this adapter keeps it open and holds no other state.
class RemoteHttpProvider final : public base::http::Connection {
public:
    explicit RemoteHttpProvider(std::shared_ptr<const base::http::HttpClient> httpClient)
        : httpClient_(std::move(httpClient)) {}

    base::http::Response execute(const base::http::Request& request) override { return httpClient_->execute(request); }

private:
    std::shared_ptr<const base::http::HttpClient> httpClient_;
};

}  // namespace ostrel::platform::data::local::dataservice::server
