#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/http/Connection.h"
#include "base/runtime/Clock.h"
#include "platform/cli/apiclient/CliErrorDecoder.h"
#include "platform/cli/apiclient/HttpRequestLogger.h"
#include "platform/cli/apiclient/RequestInterceptors.h"
#include "platform/cli/apiclient/RestOperation.h"
#include "platform/cli/apiclient/decoder/InputStreamDecoder.h"
#include "platform/cli/apiclient/encoder/ByteArrayEncoder.h"

namespace ostrel::platform::cli::apiclient {

// The retry rule of the REST clients: at most MAX_ATTEMPTS attempts; waits of 250 ms x 1.5^n (375, 562, 843, 1265 ms)
// or until the answer's "Retry-After" time, never longer than 3 s. Every method is repeated when the connection could
// not be made and after an answer 429 or 503 (the service did nothing). GET, HEAD, PUT, DELETE and OPTIONS, and a
// POST or PATCH marked repeatable, are repeated also after an exchange that got no answer and after any other
// retryable answer (CliErrorDecoder); other POST and PATCH requests, which may create twice, are not.
struct RetryPolicy {
    static constexpr int MAX_ATTEMPTS = 5;
    static constexpr std::chrono::milliseconds BASE_INTERVAL{250};
    static constexpr std::chrono::milliseconds LONGEST_WAIT{3000};

    static bool isIdempotent(const std::string& method);
    // Whether an attempt that got the retryable answer `status` is made again (the rule above).
    static bool repeatsAfter(int status, const RestOperation& operation);
    // The wait after attempt `attempt` (1 for the first) ended; with a retry time, the time until then.
    static std::chrono::milliseconds waitAfter(int attempt,
                                               const std::optional<std::chrono::system_clock::time_point>& retryAfter,
                                               std::chrono::system_clock::time_point now);
};

// What a call answers: nothing for void, else the answer when the service sent one.
template <class T>
using AnswerOf = std::conditional_t<std::is_void_v<T>, void, std::optional<T>>;

// A client of one REST interface, assembled by ApiClientHelper: each call builds its request from the operation and
// the arguments, runs the interceptors, logs, sends it over the connection (repeated as RetryPolicy says), turns a
// failed answer into the error decoder's failure and reads a success answer into the operation's answer type.
class RestClient {
public:
    // Success answers above this size fail to decode instead of filling the memory (downloads are not bounded).
    static constexpr std::size_t MAX_ANSWER_BODY = 256u * 1024 * 1024;

    struct Parts {
        std::string basePath;
        std::shared_ptr<base::http::Connection> connection;
        std::vector<std::shared_ptr<const RequestInterceptor>> interceptors;
        std::shared_ptr<const BodyEncoder> encoder;
        OutputFormat outputFormat = OutputFormat::VERBOSE;
        std::shared_ptr<const HttpRequestLogger> logger;
        std::shared_ptr<base::runtime::Clock> clock;
    };

    explicit RestClient(Parts parts);

    template <class T>
    std::optional<T> call(const Operation<T>& operation, const RestArgs& args = {}) const {
        return callAs<T>(operation, args);
    }

    void call(const Operation<void>& operation, const RestArgs& args = {}) const { callAs<void>(operation, args); }

    // The call of a request read into the answer type T (nothing read for void).
    template <class T>
    AnswerOf<T> callAs(const RestOperation& operation, const RestArgs& args) const {
        const base::http::Response response = exchange(operation, args, nullptr);
        if constexpr (!std::is_void_v<T>) {
            try {
                return InputStreamDecoder::decode<T>(response);
            } catch (const std::exception& e) {
                failDecoding(operation, args, e);
            }
        }
    }

    // Streams the answer body to `target` (written to "<target>.part" first, renamed when complete).
    InputStreamHolder download(const RestOperation& operation, const RestArgs& args,
                               const std::filesystem::path& target) const;

    const std::string& basePath() const { return parts_.basePath; }
    const Parts& parts() const { return parts_; }

private:
    base::http::Response exchange(const RestOperation& operation, const RestArgs& args,
                                  const std::filesystem::path* download) const;
    base::http::Response attempt(const RestOperation& operation, const RestArgs& args,
                                 const std::filesystem::path* download) const;
    [[noreturn]] void failDecoding(const RestOperation& operation, const RestArgs& args,
                                   const std::exception& cause) const;

    Parts parts_;
    CliErrorDecoder errorDecoder_;
};

}  // namespace ostrel::platform::cli::apiclient
