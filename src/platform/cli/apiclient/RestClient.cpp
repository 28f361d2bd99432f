/*
 * Runs REST operations over an HTTP connection, with repetition, error decoding and downloads to a
 * file. exchange drives the repetitions and calls attempt for each one; attempt builds a fresh
 * request, gathers the answer through callbacks into a Collected, and turns a failed status into
 * an exception. That exception goes back to exchange, where classify decides whether another try
 * is allowed and RetryPolicy how long to wait. download wraps exchange and moves the finished part
 * file to its target.
 */
#include "platform/cli/apiclient/RestClient.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include "base/console/ProgressBar.h"
#include "base/fs/Utf8Path.h"
#include "base/runtime/Retry.h"
#include "base/text/Text.h"
#include "platform/cli/apiclient/CliServiceException.h"

namespace ostrel::platform::cli::apiclient {

namespace {

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// The answer body as it arrives: kept in memory up to a limit (the error decoder's for a failed answer), or, for a
// successful download, written to the part file.
struct Collected {
    // Null for an answer kept in memory; otherwise the final target, used here for the progress
    // label while the bytes go to partFile.
    const std::filesystem::path* download = nullptr;
    std::filesystem::path partFile;
    std::unique_ptr<std::ofstream> out;
    std::string body;
    std::size_t limit = RestClient::MAX_ANSWER_BODY;
    // Counts the bytes dropped beyond the limit too, which is how attempt notices a body that was
    // too long.
    std::uint64_t total = 0;
    bool writeFailed = false;

    std::shared_ptr<base::console::ProgressBar> progress;  // of a download, drawn only on a terminal

    // Has to run before the first add, since it sets the limit and opens the file. A failed status
    // opens no file even for a download, so the error text stays in memory for the decoder. One
    // byte more than MAX_ERROR_BODY is kept, so an overlong error body can be told from one of
    // exactly that size.
    void head(int status, const base::http::Headers& headers) {
        limit = isSuccess(status) ? RestClient::MAX_ANSWER_BODY : CliErrorDecoder::MAX_ERROR_BODY + 1;
        if (download && isSuccess(status)) {
            out = std::make_unique<std::ofstream>(partFile, std::ios::binary | std::ios::trunc);
            writeFailed = !*out;
            // Stays 0 when the length is absent or not a plain number.
            std::int64_t length = 0;
            if (auto declared = headers.get("Content-Length")) {
                if (auto parsed = base::text::digitsToLong(*declared)) length = *parsed;
            }
            progress = base::console::ProgressBar::newProgressBar(
                "Downloading " + base::fs::utf8FromPath(download->filename()), length, "MiB", 1024 * 1024);
        }
    }
    void add(const char* data, std::size_t size) {
        total += size;
        if (out) {
            // After a failed write the rest is still counted but no longer written; attempt
            // reports the failure once the answer is complete.
            if (!writeFailed && !out->write(data, static_cast<std::streamsize>(size))) writeFailed = true;
            if (progress) progress->stepBy(static_cast<std::int64_t>(size));
            return;
        }
        // With a limit of 10 and 8 bytes held, a piece of 5 adds only its first 2.
        if (body.size() < limit) body.append(data, std::min(size, limit - body.size()));
    }
};

// What exchange needs to know about a failure. noAnswer marks a transport failure, which is
// wrapped in a RestIoException once the tries end; other failures pass on as they are.
struct Decision {
    bool retryable = false;
    std::optional<std::chrono::system_clock::time_point> retryAfter;
    bool noAnswer = false;
};

Decision classify(const RestOperation& operation, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RetryableException& retryable) {
        const auto service = findServiceException(failure);
        // Status 0 stands for a retryable failure without a service exception, leaving the choice
        // to the method and the repeatable flag.
        const int status = service ? service->status() : 0;
        return {RetryPolicy::repeatsAfter(status, operation), retryable.retryAfter(), false};
    } catch (const base::http::ConnectError&) {
        return {true, std::nullopt, true};  // nothing was sent
    } catch (const base::http::HttpError&) {
        // Sent, but no answer came: the service may have applied it.
        return {RetryPolicy::isIdempotent(operation.method) || operation.repeatable, std::nullopt, true};
    } catch (...) {
        return {};
    }
}

}  // namespace

bool RetryPolicy::isIdempotent(const std::string& method) {
    return method == "GET" || method == "HEAD" || method == "PUT" || method == "DELETE" || method == "OPTIONS";
}

// 429 and 503 are repeated even for a POST; after other statuses a POST is repeated only if the
// operation is marked repeatable.
bool RetryPolicy::repeatsAfter(int status, const RestOperation& operation) {
    if (status == 429 || status == 503) return true;
    return isIdempotent(operation.method) || operation.repeatable;
}

// A time given by the service wins over the computed wait: one already past means no wait, a later
// one is rounded up to whole milliseconds so the repeat does not come early. Both kinds of wait
// end at LONGEST_WAIT.
std::chrono::milliseconds RetryPolicy::waitAfter(int attempt,
                                                 const std::optional<std::chrono::system_clock::time_point>& retryAfter,
                                                 std::chrono::system_clock::time_point now) {
    using std::chrono::milliseconds;
    if (retryAfter) {
        if (*retryAfter <= now) return milliseconds(0);
        return std::min(LONGEST_WAIT, std::chrono::ceil<milliseconds>(*retryAfter - now));
    }
    // Grows by half with each attempt: attempt 1 waits 1.5 times BASE_INTERVAL, attempt 2 waits
    // 2.25 times. The bound of 1e9 is applied before the cast, because a double too large for the
    // integer type can't be converted validly.
    const double wait = static_cast<double>(BASE_INTERVAL.count()) * std::pow(1.5, attempt);
    return std::min(LONGEST_WAIT, milliseconds(static_cast<std::int64_t>(std::min(wait, 1e9))));
}

RestClient::RestClient(Parts parts) : parts_(std::move(parts)), errorDecoder_(parts_.outputFormat, *parts_.clock) {
    if (!parts_.connection || !parts_.encoder || !parts_.clock) {
        throw std::invalid_argument("A REST client needs a connection, a body encoder and a clock");
    }
}

base::http::Response RestClient::attempt(const RestOperation& operation, const RestArgs& args,
                                         const std::filesystem::path* download) const {
    const std::string key = operation.methodKey();
    base::http::Request request;
    request.method = operation.method;
    request.url = expandUrl(parts_.basePath, operation, args);
    for (auto& [name, value] : expandHeaders(operation, args)) request.headers.add(name, value);
    parts_.encoder->encode(args.body(), request);
    // The interceptors come after the operation's headers and the encoder, so they see and may
    // replace whatever those have set.
    for (const auto& interceptor : parts_.interceptors) interceptor->apply(request);

    // Made anew for each attempt, so a repetition starts with an empty body and count. Both
    // callbacks share ownership, keeping it alive as long as they exist.
    auto collected = std::make_shared<Collected>();
    collected->download = download;
    if (download) collected->partFile = base::fs::pathFromUtf8(base::fs::utf8FromPath(*download) + ".part");
    request.onHead = [collected](int status, const base::http::Headers& headers) { collected->head(status, headers); };
    request.sink = [collected](const char* data, std::size_t size) { collected->add(data, size); };

    const bool logging = parts_.logger && parts_.logger->enabled();
    if (logging) parts_.logger->logRequest(key, request, request.body);
    const auto start = parts_.clock->now();
    auto elapsed = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(parts_.clock->now() - start); };
    base::http::Response response;
    try {
        response = parts_.connection->execute(request);
    } catch (const base::http::HttpError& e) {
        if (logging) parts_.logger->logIoError(key, e, elapsed());
        throw;
    }
    if (collected->progress) collected->progress->close();
    if (collected->out) {
        // Buffered bytes may reach the disk only on closing, so the stream is checked again
        // afterwards.
        collected->out->close();
        if (!*collected->out) collected->writeFailed = true;
    }
    // The collected body replaces the response's unless the sink received nothing and the response
    // brought its own. For a download it is empty, and hasBody still records that bytes came.
    if (collected->total > 0 || response.body.empty()) {
        response.body = std::move(collected->body);
        response.hasBody = response.hasBody || collected->total > 0;
    }
    const bool downloaded = download && isSuccess(response.status);
    if (logging) parts_.logger->logResponse(key, response, elapsed(), downloaded);
    // Goes before the status check: a redirect is no success either, and the decoder would
    // otherwise report a missing "Location" as an ordinary error status.
    RedirectInterceptor::intercept(request, response);
    if (!isSuccess(response.status)) std::rethrow_exception(errorDecoder_.decode(key, response));
    if (downloaded && collected->writeFailed) {
        throw RestDecodeException("Can't write " + base::fs::utf8FromPath(collected->partFile) + " reading " +
                                  request.method + " " + request.url);
    }
    if (!download && collected->total > MAX_ANSWER_BODY) {
        throw RestDecodeException("The answer body exceeds " + std::to_string(MAX_ANSWER_BODY) + " bytes reading " +
                                  request.method + " " + request.url);
    }
    return response;
}

// Attempts are numbered from 1. The second function judges each outcome: a success finishes, a
// retryable failure below MAX_ATTEMPTS waits and repeats, and the remaining ones end the loop.
base::http::Response RestClient::exchange(const RestOperation& operation, const RestArgs& args,
                                          const std::filesystem::path* download) const {
    const std::string key = operation.methodKey();
    using base::runtime::RetryStep;
    return base::runtime::retryBlocking<base::http::Response>(
        *parts_.clock,
        [&](int n) {
            if (n > 1 && parts_.logger) parts_.logger->logRetry(key);
            return attempt(operation, args, download);
        },
        [&](int n, const std::exception_ptr& failure, const base::http::Response*) {
            if (!failure) return RetryStep::finish();
            const Decision decision = classify(operation, failure);
            if (decision.retryable && n < RetryPolicy::MAX_ATTEMPTS) {
                return RetryStep::retryAfter(RetryPolicy::waitAfter(n, decision.retryAfter, parts_.clock->wallNow()));
            }
            if (!decision.noAnswer) return RetryStep::finish();
            try {
                // Rethrown so that it is the current exception, which throw_with_nested needs to
                // attach it as the cause of the RestIoException.
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                try {
                    std::throw_with_nested(RestIoException(std::string(e.what()) + " executing " + operation.method +
                                                           " " + expandUrl(parts_.basePath, operation, args)));
                } catch (...) {
                    return RetryStep::failWith(std::current_exception());
                }
            }
        });
}

// Call it from within a catch block: the exception being handled there becomes the nested cause,
// while the argument only supplies the message.
void RestClient::failDecoding(const RestOperation& operation, const RestArgs& args, const std::exception& cause) const {
    std::throw_with_nested(RestDecodeException(std::string(cause.what()) + " reading " + operation.method + " " +
                                               expandUrl(parts_.basePath, operation, args)));
}

InputStreamHolder RestClient::download(const RestOperation& operation, const RestArgs& args,
                                       const std::filesystem::path& target) const {
    // Must match the name attempt builds from the same target, or the clean-up and the rename
    // would miss the file.
    const std::filesystem::path part = base::fs::pathFromUtf8(base::fs::utf8FromPath(target) + ".part");
    base::http::Response response;
    try {
        response = exchange(operation, args, &target);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw;
    }
    std::error_code error;
    if (!std::filesystem::exists(part)) std::ofstream(part, std::ios::binary);  // an answer without a body
    // The target is touched only here, after the whole answer was written, so a failed transfer
    // leaves an earlier file of that name as it was.
    std::filesystem::rename(part, target, error);
    if (error) {
        throw RestDecodeException("Can't move " + base::fs::utf8FromPath(part) + " to " +
                                  base::fs::utf8FromPath(target) + ": " + error.message());
    }
    InputStreamHolder holder;
    holder.headers = response.headers;
    holder.file = target;
    holder.size = std::filesystem::file_size(target, error);
    return holder;
}

}  // namespace ostrel::platform::cli::apiclient
