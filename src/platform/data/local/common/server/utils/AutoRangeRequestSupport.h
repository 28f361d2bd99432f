#pragma once

#include "base/httpserver/Router.h"

namespace ostrel::platform::data::local::common::server::utils {

// Cuts a finished GET answer with status 200 to the one byte range that the request's Range header asks for.
// The answer becomes 206 with a Content-Range built from the bytes actually sent ("bytes first-last/total", last
// clamped to the end of the body); a range that starts at or beyond the end of the body is answered 416 with
// "Content-Range: bytes */total", a Range value that cannot be read 400, both with the JSON error body. A streamed
// answer whose length is not known is sent whole (200), as a server may ignore Range. HEAD requests and other statuses
// are never cut. The body is never collected: a streamed answer is cut as it is written.
class AutoRangeRequestSupport {
public:
    static void renderResponse(base::httpserver::Exchange& exchange);
};

}  // namespace ostrel::platform::data::local::common::server::utils
