#pragma once

#include <gmock/gmock.h>

#include <string>
#include <utility>

#include "base/http/Connection.h"

namespace support {

// The connection of a REST client under test: every exchange is the test's to expect and answer.
class MockConnection : public base::http::Connection {
public:
    MOCK_METHOD(base::http::Response, execute, (const base::http::Request& request), (override));
};

// An answer with a body of the given content type.
inline base::http::Response answer(int status, std::string body, std::string contentType = "application/json") {
    base::http::Response response;
    response.status = status;
    response.hasBody = !body.empty();
    response.body = std::move(body);
    if (!contentType.empty()) response.headers.add("Content-Type", std::move(contentType));
    return response;
}

}  // namespace support
