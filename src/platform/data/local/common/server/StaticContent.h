#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/httpserver/RewriteRule.h"
#include "platform/data/local/common/db/ResourceLocator.h"

namespace ostrel::platform::data::local::common::server {

// Static content of one resource folder: the folder `resourcePath` among the program's resources, or inside the zip
// archive `archive` when one is given, served under the URL path of the same name. GET and HEAD requests for a
// file of the folder are answered with it and "Cache-Control: max-age=0"; a request for a folder is answered with
// its start page "index.html" when it has one (the folder's own path without "/" is redirected to "<folder>/"), else
// refused (403, no listing); anything else goes on to the next handler. Paths with "." or ".." segments never leave
// the folder: they go on unanswered.
class StaticContent {
public:
    // std::invalid_argument when the folder does not exist.
    StaticContent(std::string resourcePath, std::optional<std::string> archive);

    // A step for the server: true when it answered the request.
    bool apply(base::httpserver::Exchange& exchange) const;
    base::httpserver::RewriteRule asRule() const;

    static std::string contentType(const std::string& fileName);

private:
    static constexpr const char* StartPage = "index.html";

    std::string folder_;  // "/inspector", no trailing slash
    std::vector<std::string> mountSegments_;
    db::ResourceLocator locator_;
};

}  // namespace ostrel::platform::data::local::common::server
