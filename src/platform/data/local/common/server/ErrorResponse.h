#pragma once

#include <httplib.h>

#include <optional>
#include <string>

#include "platform/data/local/common/server/ServerErrors.h"

namespace ostrel::platform::data::local::common::server {

// The JSON body of every failure answer of the local services: {"error":"<text>"}, or {"error":null} without
// text; bytes of the text that are not UTF-8 are written as U+FFFD. All failure answers are written here.
struct ErrorResponse {
    std::optional<std::string> error;

    std::string toJson() const;
    // The answer with this body as application/json.
    ActionResult answer(int status) const;
    // Sets the status and this body as application/json on the response.
    void writeTo(httplib::Response& response, int status) const;
};

}  // namespace ostrel::platform::data::local::common::server
