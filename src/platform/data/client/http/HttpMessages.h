#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/http/HttpClient.h"
#include "base/runtime/Source.h"

namespace ostrel::platform::data::client {

using base::http::Headers;
using base::runtime::Chunk;
using base::runtime::SourcePtr;

// A stretch of a body that lies in a buffer kept alive by `owner`.
struct BodySegment {
    std::shared_ptr<const void> owner;
    std::string_view bytes;
};

// The bytes of a request body, shared by every copy of the request and never changed: building an attempt, a retry
// or a redirect of a request never copies them.
class SharedBody {
public:
    SharedBody() = default;
    SharedBody(std::string bytes) : bytes_(std::make_shared<const std::string>(std::move(bytes))) {}
    SharedBody(const char* bytes) : SharedBody(std::string(bytes)) {}
    // Shares `bytes` (none: an empty body).
    SharedBody(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
    // The segments one after the other, sent from where they lie without being joined.
    explicit SharedBody(std::vector<BodySegment> segments);

    // The bytes as one text; a body of segments is joined on the first call.
    const std::string& str() const;
    // The body's string; null for a body of segments.
    const std::shared_ptr<const std::string>& shared() const { return bytes_; }
    // The segments of a body made of them, else null.
    const std::vector<BodySegment>* segments() const { return segmented_ ? &segmented_->segments : nullptr; }
    std::size_t size() const { return segmented_ ? segmented_->size : bytes_ ? bytes_->size() : 0; }
    bool empty() const { return size() == 0; }

    bool operator==(const SharedBody& o) const { return str() == o.str(); }
    bool operator==(std::string_view text) const { return str() == text; }
    bool operator==(const std::string& text) const { return str() == text; }
    bool operator==(const char* text) const { return str() == text; }
    friend std::ostream& operator<<(std::ostream& out, const SharedBody& body) { return out << body.str(); }

private:
    struct Segmented {
        std::vector<BodySegment> segments;
        std::size_t size = 0;
        mutable std::once_flag joinedOnce;
        mutable std::string joined;
    };
    std::shared_ptr<const std::string> bytes_;
    std::shared_ptr<const Segmented> segmented_;
};

// A request body held in memory, with its own content type.
struct HttpEntity {
    std::optional<std::string> contentType;
    SharedBody data;
    bool operator==(const HttpEntity&) const = default;
};

// One HTTP request of the pipeline: explicit headers in order; the body's content type and length are sent from
// the entity, not from the header list.
struct HttpRequest {
    std::string method = "GET";
    std::string uri;
    Headers headers;
    std::optional<HttpEntity> entity;
    std::string protocol = "HTTP/1.1";

    // The path of the URI, without query and fragment.
    std::string path() const;
    bool hasQuery() const;
    // Credentials headers show by name only.
    std::string toString() const;
};

// A response body, read once: held in memory (strict) or streamed from its transfer.
class ResponseBody {
public:
    static std::shared_ptr<ResponseBody> strict(Chunk data);
    static std::shared_ptr<ResponseBody> streamed(SourcePtr source);
    static std::shared_ptr<ResponseBody> empty() { return strict({}); }

    bool isStrict() const { return strictData_.has_value(); }
    const Chunk& strictData() const { return *strictData_; }
    // The body as a source; a streamed body can be taken once (later calls fail with std::logic_error).
    SourcePtr takeSource();
    // The whole body.
    Chunk readAll();
    // At most `limit` bytes of the body as text; the rest is read and dropped.
    std::string readText(std::size_t limit);
    // Reads the body to its end and drops it, so that the connection is released.
    void discard();
    // Drops a streamed body that nobody read without reading it: its transfer ends at once.
    void cancel();

private:
    std::mutex mutex_;
    std::optional<Chunk> strictData_;
    SourcePtr source_;
    bool taken_ = false;
};

struct ResponseEntity {
    std::optional<std::string> contentType;
    std::optional<std::int64_t> contentLength;
    std::shared_ptr<ResponseBody> body = ResponseBody::empty();
};

struct HttpResponse {
    int status = 0;
    Headers headers;
    ResponseEntity entity;

    // "HttpResponse(200 OK,<headers>,<entity kind>)"
    std::string toString() const;
};

// The reason phrase of a status ("Service Unavailable"); the two custom codes 0 and 499 have their own.
std::string reasonPhrase(int status);
// "503 Service Unavailable"
std::string statusText(int status);
// 1xx and 2xx; redirections are not successes.
inline bool isSuccessOrInformational(int status) {
    return status >= 100 && status < 300;
}

// Decodes body bytes as text by the charset of `contentType` (UTF-8 when it names none; ISO-8859-1 is converted).
std::string decodeText(const Chunk& bytes, const std::optional<std::string>& contentType);

// The value of the first header named "X-Correlation-Id" (letter case ignored), "N/A" when none.
std::string correlationId(const HttpResponse& response);

// The largest part of an error body kept for messages; the rest is drained.
inline constexpr std::size_t ErrorBodyLimit = 64 * 1024;

}  // namespace ostrel::platform::data::client
