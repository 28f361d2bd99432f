#pragma once

#include <boost/describe.hpp>
#include <exception>
#include <optional>
#include <string>

#include "base/text/EnumText.h"

namespace ostrel::platform::cli {

// How one attempt of a polled operation ended.
BOOST_DEFINE_ENUM_CLASS(ResultStatus, SUCCESS, FAILURE_WITH_RETRY, FAILURE_WITHOUT_RETRY)

// The result of one attempt: its response on success, else the root cause of its failure.
template <class Response>
struct CommandExecutionResult {
    std::optional<Response> response;
    ResultStatus status = ResultStatus::FAILURE_WITHOUT_RETRY;
    std::exception_ptr rootException;

    std::string toString() const {
        return "CommandExecutionResult(status=" + std::string(base::text::enumName(status)) + ")";
    }
};

}  // namespace ostrel::platform::cli
