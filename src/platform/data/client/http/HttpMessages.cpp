/*
 * Implements the request and response messages that the HTTP pipeline passes around, together with
 * their text forms for messages. A request body is immutable and shared between copies, and joins
 * its segments only when one text is asked for. A response body is either in memory, where it can
 * be read repeatedly, or a stream with a single reader: taking, discarding and cancelling compete
 * for one flag under a mutex, and the first one gets the source. The free functions give status
 * phrases and decode body bytes by charset.
 */
#include "platform/data/client/http/HttpMessages.h"

#include <algorithm>
#include <stdexcept>

#include "base/text/Text.h"

namespace ostrel::platform::data::client {

SharedBody::SharedBody(std::vector<BodySegment> segments) {
    auto segmented = std::make_shared<Segmented>();
    for (const auto& s : segments) segmented->size += s.bytes.size();
    // The sizes are summed before this move, which empties the parameter. From here on the object
    // is reachable through a pointer to const, so just its mutable join cache can still change.
    segmented->segments = std::move(segments);
    segmented_ = std::move(segmented);
}

const std::string& SharedBody::str() const {
    static const std::string none;
    if (segmented_) {
        const auto& s = *segmented_;
        // Copies of a body share this object and may call from several threads, so the join runs
        // under call_once. The joined text stays cached beside the segments, so a large body then
        // occupies memory twice.
        std::call_once(s.joinedOnce, [&s] {
            s.joined.reserve(s.size);
            for (const auto& segment : s.segments) s.joined.append(segment.bytes);
        });
        return s.joined;
    }
    return bytes_ ? *bytes_ : none;
}

std::string HttpRequest::path() const {
    auto scheme = uri.find("://");
    auto start = scheme == std::string::npos ? 0 : uri.find('/', scheme + 3);
    if (start == std::string::npos) return "";
    auto end = uri.find_first_of("?#", start);
    return uri.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool HttpRequest::hasQuery() const {
    auto q = uri.find('?');
    // A '?' behind '#' belongs to the fragment, so "/a#b?c" has no query. When there is no '#',
    // find returns npos, which is greater than any position, and the test still holds.
    return q != std::string::npos && uri.find('#') > q;
}

std::string HttpRequest::toString() const {
    std::string out = "HttpRequest(" + method + "," + uri + ",List(";
    bool first = true;
    for (const auto& h : headers.entries()) {
        if (!first) out += ", ";
        first = false;
        // Header names are case-insensitive, so "authorization" must be caught too, or its
        // credentials would appear in the text.
        if (base::text::equalsIgnoreCase(h.name, "Authorization") ||
            base::text::equalsIgnoreCase(h.name, "Proxy-Authorization")) {
            out += h.name;
        } else {
            out += h.name + ": " + h.value;
        }
    }
    out += "),";
    if (entity) {
        out += "HttpEntity.Strict(" + entity->contentType.value_or("none/none") + "," +
               std::to_string(entity->data.size()) + " bytes total)";
    } else {
        out += "HttpEntity.Empty";
    }
    return out + "," + protocol + ")";
}

// Setting strictData_, even to an empty chunk, is what marks a body as strict; a streamed body
// leaves it unset.
std::shared_ptr<ResponseBody> ResponseBody::strict(Chunk data) {
    auto b = std::make_shared<ResponseBody>();
    b->strictData_ = std::move(data);
    return b;
}

std::shared_ptr<ResponseBody> ResponseBody::streamed(SourcePtr source) {
    auto b = std::make_shared<ResponseBody>();
    b->source_ = std::move(source);
    return b;
}

SourcePtr ResponseBody::takeSource() {
    std::lock_guard lock(mutex_);
    // A strict body hands out a copy of its bytes and never looks at taken_, so it can be taken
    // any number of times.
    if (strictData_) return std::make_unique<base::runtime::MemorySource>(std::vector<Chunk>{*strictData_});
    if (taken_) throw std::logic_error("Substream Source cannot be materialized more than once");
    taken_ = true;
    return std::move(source_);
}

Chunk ResponseBody::readAll() {
    if (isStrict()) return *strictData_;
    auto s = takeSource();
    return base::runtime::readAll(*s);
}

std::string ResponseBody::readText(std::size_t limit) {
    if (isStrict()) {
        const auto& d = *strictData_;
        return std::string(reinterpret_cast<const char*>(d.data()), std::min(limit, d.size()));
    }
    auto s = takeSource();
    std::string out;
    // Reading goes on past the limit until the source ends. With limit 10 and chunks of 6 and 8
    // bytes, 6 and then 4 bytes are kept, and the remaining 4 and all later chunks are dropped.
    while (auto c = s->next()) {
        if (out.size() < limit) {
            auto n = std::min(limit - out.size(), c->size());
            out.append(reinterpret_cast<const char*>(c->data()), n);
        }
    }
    return out;
}

// Does nothing for a strict body or for a stream that someone else has already taken, whose reader
// is then responsible for it.
void ResponseBody::discard() {
    if (isStrict()) return;
    SourcePtr s;
    {
        // The lock covers just the claim of the source; draining can take long and happens after
        // its release.
        std::lock_guard lock(mutex_);
        if (taken_) return;
        taken_ = true;
        s = std::move(source_);
    }
    if (s) base::runtime::drain(*s);
}

void ResponseBody::cancel() {
    // Declared outside the locked block so that the source is destroyed after the mutex is
    // released. On a strict body this merely sets taken_, which its readers ignore.
    SourcePtr s;
    {
        std::lock_guard lock(mutex_);
        if (taken_) return;
        taken_ = true;
        s = std::move(source_);
    }
}

std::string HttpResponse::toString() const {
    std::string out = "HttpResponse(" + statusText(status) + ",List(";
    bool first = true;
    for (const auto& h : headers.entries()) {
        if (!first) out += ", ";
        first = false;
        out += h.name + ": " + base::http::maskHeaderValue(h.name, h.value);
    }
    out += "),";
    // A streamed body is shown by its content type alone, because finding its size would mean
    // consuming it.
    if (entity.body->isStrict()) {
        out += "HttpEntity.Strict(" + entity.contentType.value_or("none/none") + "," +
               std::to_string(entity.body->strictData().size()) + " bytes total)";
    } else {
        out += "HttpEntity.Default(" + entity.contentType.value_or("none/none") + ")";
    }
    return out + ",HTTP/1.1)";
}

// Codes without an entry give "Unknown Status" rather than failing. Code 0 shares its phrase with
// 500, so only the number tells them apart in a status text.
std::string reasonPhrase(int status) {
    switch (status) {
        case 0:
            return "Internal Server Error";
        case 100:
            return "Continue";
        case 101:
            return "Switching Protocols";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 203:
            return "Non-Authoritative Information";
        case 204:
            return "No Content";
        case 205:
            return "Reset Content";
        case 206:
            return "Partial Content";
        case 300:
            return "Multiple Choices";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 305:
            return "Use Proxy";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 411:
            return "Length Required";
        case 412:
            return "Precondition Failed";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Range Not Satisfiable";
        case 417:
            return "Expectation Failed";
        case 422:
            return "Unprocessable Entity";
        case 423:
            return "Locked";
        case 428:
            return "Precondition Required";
        case 429:
            return "Too Many Requests";
        case 499:
            return "Internal Nginx Server Error";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        case 505:
            return "HTTP Version Not Supported";
        case 513:
            return "Response payload too large";
        default:
            return "Unknown Status";
    }
}

std::string statusText(int status) {
    return std::to_string(status) + " " + reasonPhrase(status);
}

// Converts the Latin-1 family to UTF-8 and returns the bytes unchanged for any other charset,
// known or not, and when no charset is given.
std::string decodeText(const Chunk& bytes, const std::optional<std::string>& contentType) {
    std::string raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!contentType) return raw;
    const std::string ct = base::text::toLower(*contentType);
    auto pos = ct.find("charset=");
    if (pos == std::string::npos) return raw;
    std::string charset = ct.substr(pos + 8);
    // The value ends at ';' or a space and may be quoted: from charset="ISO-8859-1"; x=y the name
    // iso-8859-1 remains, already in lower case.
    charset = charset.substr(0, charset.find_first_of("; "));
    if (!charset.empty() && charset.front() == '"') charset = charset.substr(1, charset.size() - 2);
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii") {
        std::string out;
        // The type must be unsigned: where char is signed, bytes from 0x80 up would be negative
        // and pass the test for ASCII.
        for (unsigned char c : raw) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                // Each such byte becomes two: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
    return raw;
}

std::string correlationId(const HttpResponse& response) {
    return response.headers.get("X-Correlation-Id").value_or("N/A");
}

}  // namespace ostrel::platform::data::client
