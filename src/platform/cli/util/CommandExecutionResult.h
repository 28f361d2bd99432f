#pragma once

#include <exception>
#include <optional>
#include <string>

namespace ostrel::platform::cli {

// How one attempt of a polled operation ended.
enum class ResultStatus { SUCCESS, FAILURE_WITH_RETRY, FAILURE_WITHOUT_RETRY };

constexpr const char* toString(ResultStatus status) {
    switch (status) {
        case ResultStatus::SUCCESS:
            return "SUCCESS";
        case ResultStatus::FAILURE_WITH_RETRY:
            return "FAILURE_WITH_RETRY";
        case ResultStatus::FAILURE_WITHOUT_RETRY:
            return "FAILURE_WITHOUT_RETRY";
    }
    return "";
}

// The result of one attempt: its response on success, else the root cause of its failure.
template <class Response>
struct CommandExecutionResult {
    std::optional<Response> response;
    ResultStatus status = ResultStatus::FAILURE_WITHOUT_RETRY;
    std::exception_ptr rootException;

    std::string toString() const { return std::string("CommandExecutionResult(status=") + cli::toString(status) + ")"; }
};

}  // namespace ostrel::platform::cli
