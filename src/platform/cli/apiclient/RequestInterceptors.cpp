/*
 * Prepares the headers of an outgoing request and checks a redirect answer for its target. The
 * apply methods work in place on the request, and the header setters replace what stands there, so
 * applying them again on a repetition does not pile up values.
 */
#include "platform/cli/apiclient/RequestInterceptors.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/LineSeparator.h"

namespace ostrel::platform::cli::apiclient {

// Rebuilds the header list in two passes: first the distinct names, ignoring case and in the
// spelling first met, then the values of each. Without the first pass a repeated name would have
// its values copied once per entry.
void EmptyContentTypeFilter::apply(base::http::Request& request) const {
    base::http::Headers kept;
    std::vector<std::string> names;
    for (const auto& entry : request.headers.entries()) {
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& name) { return base::http::equalsIgnoreCase(name, entry.name); })) {
            names.push_back(entry.name);
        }
    }
    for (const auto& name : names) {
        std::vector<std::string> values = request.headers.getAll(name);
        values.erase(std::remove(values.begin(), values.end(), std::string()), values.end());
        if (values.empty()) continue;
        // The braces must be separate values: "{" and "}" drop the header, while a single "{id}"
        // keeps it.
        const bool splitPlaceholder = name.find("X-") != std::string::npos &&
                                      std::find(values.begin(), values.end(), "{") != values.end() &&
                                      std::find(values.begin(), values.end(), "}") != values.end();
        if (splitPlaceholder) continue;
        for (auto& value : values) kept.add(name, std::move(value));
    }
    request.headers = std::move(kept);
}

void AuthorizationTokenInterceptor::apply(base::http::Request& request) const {
    request.headers.set("Authorization", "Bearer " + token_);
}

void UserAgentInterceptor::apply(base::http::Request& request) const {
    request.headers.set("User-Agent", userAgent_);
}

bool RedirectInterceptor::isRedirect(int status) {
    // 304 is left out, so a "not modified" answer needs no "Location".
    return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

const base::http::Response& RedirectInterceptor::intercept(const base::http::Request& request,
                                                           const base::http::Response& response) {
    if (isRedirect(response.status) && !response.headers.contains("Location")) {
        throw std::runtime_error(std::string("No Location header found during redirect handling for the following "
                                             "request: ") +
                                 base::LINE_SEPARATOR + " " + request.method + " " + request.url);
    }
    return response;
}

}  // namespace ostrel::platform::cli::apiclient
