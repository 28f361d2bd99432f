#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "base/http/HttpClient.h"
#include "base/runtime/Clock.h"
#include "platform/cli/OutputFormat.h"

namespace ostrel::platform::cli::apiclient {

// Turns an answer whose status is not a success into the failure its call raises: a CliServiceException with a
// message for the run's output format, wrapped in a RetryableException for the statuses worth repeating (429, 500
// and above, and any status from 400 with a readable "Retry-After").
class CliErrorDecoder {
public:
    // Error bodies beyond this many bytes are cut before they are shown.
    static constexpr std::size_t MAX_ERROR_BODY = 64 * 1024;

    CliErrorDecoder(OutputFormat outputFormat, const base::runtime::Clock& clock)
        : outputFormat_(outputFormat), clock_(clock) {}

    std::exception_ptr decode(const std::string& methodKey, const base::http::Response& response) const;

    std::string buildErrorMessage(const base::http::Response& response, const std::string& methodKey,
                                  const std::optional<std::string>& xRequestId, const std::string& date) const;

    // For each name in turn the header's first value; the last one found wins.
    static std::optional<std::string> getHeaderProperty(const base::http::Response& response,
                                                        const std::vector<std::string>& names);
    static const std::vector<std::string>& requestIdHeaders();
    static const std::vector<std::string>& dateHeaders();

private:
    OutputFormat outputFormat_;
    const base::runtime::Clock& clock_;
};

}  // namespace ostrel::platform::cli::apiclient
