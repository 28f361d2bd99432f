/*
 * Maps HTTP requests under /blobstore/v2 to calls on api_ and writes the results back.
 * servletRoutes() registers a handler for each method and path template; a handler picks its
 * arguments from path, query, headers and body, makes one call, and answers with JSON, an object's
 * bytes or a bare status. Failures are left to propagate and become answers in
 * transformException(). api() gives each servlet one ByKeyApiImpl for all its requests, which
 * multipart uploads depend on, since their state lives in that instance.
 */
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"

#include <array>
#include <charconv>

#include "base/text/Text.h"
#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::blob::v2 {

namespace {

using base::httpserver::Exchange;

// "*" stands for the object's key, which the handlers read with verbatimRest().
constexpr const char* K = "/catalogs/{catalogId}/layers/{layerId}/keys/*";
constexpr const char* L = "/catalogs/{catalogId}/layers/{layerId}/keys";
constexpr const char* U = "/catalogs/{catalogId}/layers/{layerId}/keysMultipart/{multipartToken}";
constexpr const char* P = "/catalogs/{catalogId}/layers/{layerId}/keysMultipart/{multipartToken}/parts";

// Tells an absent header from an empty one. The difference matters for Range, whose mere presence
// selects a partial read.
std::optional<std::string> header(const Exchange& exchange, const char* name) {
    if (!exchange.hasHeader(name)) return std::nullopt;
    return exchange.header(name);
}

// The raw request body, never decoded (whatever its Content-Encoding says); 413 for one above the limit, before it
// is read when its length is announced.
BodyReader rawBody(Exchange& exchange) {
    return blob::bodyReader(exchange, ByKeyApiServlet::MAX_BODY_BYTES);
}

void emptyAnswer(Exchange& exchange, int status) {
    exchange.response().status = status;
}

void jsonAnswer(Exchange& exchange, int status, const std::string& json) {
    exchange.response().status = status;
    exchange.response().set_content(json, "application/json");
}

// A source that ends at once. It stands in for the bytes of a HEAD answer, which declares the
// object's length but carries no content.
class NoBody final : public base::runtime::Source {
public:
    std::optional<base::runtime::Chunk> next() override { return std::nullopt; }
};

// The object's headers and, but for HEAD, its bytes, with the declared length.
void objectAnswer(Exchange& exchange, int status, const ObjectHeaders& headers, base::runtime::SourcePtr body) {
    auto& response = exchange.response();
    response.status = status;
    if (headers.contentEncoding) response.set_header("Content-Encoding", *headers.contentEncoding);
    response.set_header("Last-Modified", headers.lastModified);
    if (headers.contentRange) response.set_header("Content-Range", *headers.contentRange);
    // httplib keeps response headers in a multimap. Clearing the name first leaves a single
    // Content-Type, the one set together with the body below.
    response.headers.erase("Content-Type");
    // The bytes go out as stored: the server must not compress them for the client.
    const_cast<httplib::Request&>(exchange.request()).headers.erase("Accept-Encoding");
    // Nothing to stream, so an empty object is answered with plain empty content and `body` is
    // dropped unread.
    if (headers.contentLength == 0) {
        response.set_content("", ByKeyApiServlet::withoutCharset(headers.contentType));
        return;
    }
    // A null body means HEAD.
    exchange.sendSource(body ? std::move(body) : std::make_unique<NoBody>(),
                        ByKeyApiServlet::withoutCharset(headers.contentType), headers.contentLength);
}

}  // namespace

// Describes where the servlet is mounted and how to build it for a scope. A scope without a
// configuration gets the default times.
LocalApi ByKeyApiServlet::api() {
    return {"/blobstore/v2", [](const ApiScope& scope) -> std::shared_ptr<BaseServlet> {
                const auto retention =
                    scope.config ? scope.config->jobRetention : LocalDataServiceConfig::DefaultJobRetention;
                const auto expiry =
                    scope.config ? scope.config->uploadExpiry : LocalDataServiceConfig::DefaultUploadExpiry;
                // The clock is passed only because the upload expiry comes after it in the
                // constructor's parameters; it is the same as the default. The configured job
                // retention serves as the time a finished upload's token stays known.
                return std::make_shared<ByKeyApiServlet>(
                    std::make_shared<ByKeyApiImpl>(scope.catalogs, retention, base::runtime::Clock::system(), expiry),
                    scope.hostPolicy);
            }};
}

// Reads a whole decimal 32-bit number, or gives nullopt. std::from_chars accepts a minus but no
// plus, so one leading plus is skipped by hand: "+5" gives 5 and "-5" gives -5.
std::optional<std::int32_t> ByKeyApiServlet::int32Param(const std::string& text) {
    std::size_t start = !text.empty() && text.front() == '+' ? 1 : 0;
    // Without this, "+-5" would be read as -5 once the plus is skipped. A lone "+" is refused here
    // too.
    if (start == 1 && (text.size() < 2 || text[1] == '-')) return std::nullopt;
    std::int32_t value = 0;
    const auto* begin = text.data() + start;
    const auto* end = text.data() + text.size();
    const auto read = std::from_chars(begin, end, value);
    // The number must use up all the text: "12a" stops early, an empty text has no digits, and
    // "2147483648" is out of range, so all three give nullopt.
    if (read.ec != std::errc() || read.ptr != end || begin == end) return std::nullopt;
    return value;
}

// Case doesn't matter, and a text outside the list is false rather than an error: "yes" and "1"
// are true, "0" and an empty value are false.
bool ByKeyApiServlet::booleanParam(const std::string& text) {
    static constexpr std::array<const char*, 8> yes{"ON", "TRUE", "OK", "1", "CHECKED", "YES", "ENABLE", "ENABLED"};
    const auto upper = base::text::toUpper(text);
    return std::any_of(yes.begin(), yes.end(), [&](const char* word) { return upper == word; });
}

// Drops the charset parameter and keeps the others in order, joined by "; ".
// "text/html;charset=utf-8; level=1" becomes "text/html; level=1". Empty pieces, as after a
// trailing semicolon, disappear as well.
std::string ByKeyApiServlet::withoutCharset(const std::string& contentType) {
    const auto pieces = base::text::split(contentType, ';');
    std::string out(base::text::trim(pieces.front(), " \t"));
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const auto parameter = base::text::trim(pieces[i], " \t");
        if (parameter.empty() || base::text::startsWithIgnoreCase(parameter, "charset=")) continue;
        out += "; ";
        out += parameter;
    }
    return out;
}

std::vector<std::string> ByKeyApiServlet::allowedRequestHeaders() const {
    auto headers = BaseServlet::allowedRequestHeaders();
    // Storing an object reads this request header, so it is allowed besides those of the base
    // servlet.
    headers.emplace_back("Content-Encoding");
    return headers;
}

// An exception_ptr can't be inspected directly, so it is rethrown to find its type. All but an
// unsatisfiable range goes to the base servlet, as the same pointer.
std::optional<ActionResult> ByKeyApiServlet::transformException(const std::exception_ptr& failure) const {
    try {
        std::rethrow_exception(failure);
    } catch (const RangeNotSatisfiableException& range) {
        auto answer = ErrorResponse{std::string(range.what())}.answer(416);
        answer.headers.emplace("Content-Range", "bytes */" + std::to_string(range.size()));
        return answer;
    } catch (...) {
        return BaseServlet::transformException(failure);
    }
}

void ByKeyApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    // The handlers copy this lambda, since they run long after servletRoutes() has returned and
    // its locals are gone.
    const auto ids = [](const Exchange& exchange) {
        return std::pair(exchange.pathParam("catalogId"), exchange.pathParam("layerId"));
    };
    // The listing before the object routes: "*" also matches no segment at all, and of two equally specific
    // templates the first registered wins; ".../keys/" (an empty key) still reaches the object routes.
    routes.get(L, [this, ids](Exchange& exchange) {
        const auto [catalogId, layerId] = ids(exchange);
        const auto parent = exchange.query("parent");
        const auto pageToken = exchange.query("pageToken");
        const auto limitText = exchange.query("limit");
        // A limit that isn't a number counts as not given. One that is a number but below 1 is
        // passed on and left to the store to judge.
        const auto limit = limitText ? int32Param(*limitText) : std::nullopt;
        const auto deepText = exchange.query("deep");
        const auto deep = deepText ? std::optional(booleanParam(*deepText)) : std::nullopt;
        jsonAnswer(exchange, 200, toJsonText(api_->listKeys(catalogId, layerId, parent, pageToken, limit, deep)));
    });
    routes.del(U, [this, ids](Exchange& exchange) {
        const auto [catalogId, layerId] = ids(exchange);
        api_->cancelMultipartUploadByKey(catalogId, layerId, exchange.pathParam("multipartToken"));
        emptyAnswer(exchange, 202);
    });
    routes.put(U, [this, ids](Exchange& exchange) {
        const auto [catalogId, layerId] = ids(exchange);
        const auto token = exchange.pathParam("multipartToken");
        // The payload is parsed before the token is looked up, so a malformed body fails first,
        // even for an unknown token.
        const auto payload = MultipartCompletePayload::read(readJsonBody(exchange));
        api_->completeMultipartUploadByKey(catalogId, layerId, token, payload);
        emptyAnswer(exchange, 204);
    });
    routes.del(K, [this, ids](Exchange& exchange) {
        const auto [catalogId, layerId] = ids(exchange);
        api_->deleteBlobByKey(catalogId, layerId, exchange.verbatimRest());
        emptyAnswer(exchange, 202);
    });
    routes.get(K, [this, ids](Exchange& exchange) {
        const auto [catalogId, layerId] = ids(exchange);
        const auto key = exchange.verbatimRest();
        const auto range = header(exchange, "Range");
        auto content = api_->getBlobByKey(catalogId, layerId, key, range);
        // A Range header means 206, because getBlobByKey then either returns a partial answer with
        // its Content-Range or throws. The headers and the moved body are separate members, so
        // both can be passed in one call.
        objectAnswer(exchange, range ? 206 : 200, content.headers, std::move(content.body));
    });
    routes.head(K, [this, ids](Exchange& exchange) {
        const auto [catalogId, layerId] = ids(exchange);
        const auto headers = api_->getBlobMetadataByKey(catalogId, layerId, exchange.verbatimRest());
        objectAnswer(exchange, 200, headers, nullptr);
    });
    routes.get(U, [this, ids](Exchange& exchange) {
        const auto [catalogId, layerId] = ids(exchange);
        const auto status =
            api_->getMultipartUploadStatusByKey(catalogId, layerId, exchange.pathParam("multipartToken"));
        jsonAnswer(exchange, 200, toJsonText(status));
    });
    routes.put(K, [this, ids](Exchange& exchange) {
        const auto [catalogId, layerId] = ids(exchange);
        const auto key = exchange.verbatimRest();
        const auto source = exchange.query("source");
        const auto contentType = header(exchange, "Content-Type");
        const auto contentEncoding = header(exchange, "Content-Encoding");
        // Only a reader is made here; putBlobByKey takes the bytes in, and does so for copies and
        // refused requests as well.
        const auto body = rawBody(exchange);
        api_->putBlobByKey(catalogId, layerId, key, source, contentType, contentEncoding, body);
        emptyAnswer(exchange, 200);
    });
    routes.post(K, [this, ids](Exchange& exchange) {
        const auto [catalogId, layerId] = ids(exchange);
        const auto key = exchange.verbatimRest();
        // The content type and encoding of a multipart object come from this JSON body, not from
        // the request's headers as in a plain PUT.
        const auto metadata = MultipartUploadByKeyMetadata::read(readJsonBody(exchange));
        jsonAnswer(exchange, 200, toJsonText(api_->startMultipartUploadByKey(catalogId, layerId, key, metadata)));
    });
    routes.post(P, [this, ids](Exchange& exchange) {
        const auto [catalogId, layerId] = ids(exchange);
        const auto token = exchange.pathParam("multipartToken");
        const auto partText = exchange.query("partNumber");
        const auto partNumber = partText ? int32Param(*partText) : std::nullopt;
        // Missing, malformed or out of 32-bit range: all answer 400 before the token is looked up.
        // Unlike the listing's limit, a part number has no default to fall back on.
        if (!partNumber) {
            emptyAnswer(exchange, 400);
            return;
        }
        const auto source = exchange.query("source");
        // Selects the bytes of `source` to use for the part; without a source it has no effect.
        const auto range = header(exchange, "Range");
        const auto body = rawBody(exchange);
        jsonAnswer(exchange, 200,
                   toJsonText(api_->uploadPartByKey(catalogId, layerId, token, *partNumber, source, range, body)));
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::blob::v2
