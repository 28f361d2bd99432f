#include "platform/data/local/common/server/ErrorResponse.h"

#include <boost/json.hpp>

#include "base/text/Utf8.h"

namespace ostrel::platform::data::local::common::server {

std::string ErrorResponse::toJson() const {
    boost::json::object body;
    if (error) {
        // Messages may quote bytes of the request: the body stays valid UTF-8 JSON whatever they are.
        body["error"] = base::text::toValidUtf8(*error);
    } else {
        body["error"] = nullptr;
    }
    return boost::json::serialize(body);
}

ActionResult ErrorResponse::answer(int status) const {
    ActionResult result;
    result.status = status;
    result.body = toJson();
    result.headers.emplace("Content-Type", "application/json");
    return result;
}

void ErrorResponse::writeTo(httplib::Response& response, int status) const {
    response.status = status;
    response.set_content(toJson(), "application/json");
}

}  // namespace ostrel::platform::data::local::common::server
