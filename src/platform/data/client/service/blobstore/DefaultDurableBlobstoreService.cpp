/*
 * Reads and writes durable blobs and deletes index blobs. A call builds an endpoint, sends it for
 * the service's catalog and turns the answer into a result or a failure. Ranged reads go through
 * rangedGet and rangedBody, which check where a partial answer starts or cut the wanted bytes out
 * of a whole blob. A multipart upload starts with startUpload, whose answer holds the links;
 * uploadPart yields the number and etag of a part, and completeUpload sends these together. The
 * callbacks capture copies of what they need and not the service, while the executor is captured
 * by reference and has to outlive them.
 */
#include <stdexcept>

#include "platform/data/client/DataClientException.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/json/BlobstoreJsonFormats.h"
#include "platform/data/client/json/JsonMarshalling.h"
#include "platform/data/client/service/blobstore/BlobstoreEndpoints.h"
#include "platform/data/client/service/blobstore/DurableBlobstoreService.h"

namespace ostrel::platform::data::client::service::blobstore {

using base::runtime::Chunk;

namespace {

// Skips the first `skip` bytes of a body and ends it after `limit` more (no limit when absent).
class SliceSource final : public base::runtime::Source {
public:
    // With skip 5, limit 4 and chunks of 4 bytes, the first chunk is dropped whole, the second
    // gives its last 3 bytes, the third its first byte, and then the source ends.
    SliceSource(base::runtime::SourcePtr upstream, std::int64_t skip, std::optional<std::int64_t> limit)
        : upstream_(std::move(upstream)), skip_(skip), left_(limit) {}
    std::optional<Chunk> next() override {
        while (true) {
            // Checked before the upstream is asked, so a spent limit ends the body without waiting
            // for bytes that would be thrown away.
            if (left_ && *left_ <= 0) return std::nullopt;
            auto c = upstream_->next();
            if (!c) return std::nullopt;
            std::size_t from = 0;
            if (skip_ > 0) {
                // A chunk shorter than the skip is dropped whole, and the remainder of the skip
                // carries over to the next one.
                auto drop = std::min<std::int64_t>(skip_, static_cast<std::int64_t>(c->size()));
                skip_ -= drop;
                from = static_cast<std::size_t>(drop);
            }
            std::size_t to = c->size();
            // The limit counts from the first kept byte and not from the start of the chunk, hence
            // `from` plus what is left.
            if (left_) to = std::min<std::size_t>(to, from + static_cast<std::size_t>(*left_));
            // Nothing of this chunk is wanted, or it was empty: pull the next one instead of
            // handing out an empty chunk.
            if (from == to) continue;
            if (left_) *left_ -= static_cast<std::int64_t>(to - from);
            // An untouched chunk is passed on as it is; only a cut one is copied.
            if (from == 0 && to == c->size()) return c;
            return Chunk(c->begin() + static_cast<std::ptrdiff_t>(from), c->begin() + static_cast<std::ptrdiff_t>(to));
        }
    }

private:
    base::runtime::SourcePtr upstream_;
    std::int64_t skip_;
    std::optional<std::int64_t> left_;
};

std::string linkText(const ActionLink& link) {
    return "ActionLink(" + link.href + "," + link.method + ")";
}

// Reads a 409 body and fails the future with a BlobConflictException carrying the text, the data
// handle and the parsed problem. A body that cannot be read or parsed fails the future with that
// error instead, so the error reaches the caller the same way.
template <class T>
Future<T> conflict(const HttpResponse& response, const std::string& dataHandle) {
    base::runtime::Promise<T> promise;
    try {
        auto text = JsonMarshalling::readJsonText(response.entity);
        auto parsed = BlobstoreJsonFormats::JsonFormats.read<ConflictProblemResponse>(text);
        promise.fail(BlobConflictException(text, dataHandle, parsed));
    } catch (...) {
        promise.setException(std::current_exception());
    }
    return promise.future();
}

}  // namespace

// Decides by status which bytes the caller gets: for all bytes the entity is passed on unchecked,
// a 206 must start where the range starts, a 200 is cut down here, and other statuses throw. The
// body is discarded before each throw.
ResponseEntity rangedBody(const HttpResponse& response, const model::ByteRange& range, const std::string& what) {
    if (range.isAllBytes()) return response.entity;
    ResponseEntity out = response.entity;
    if (response.status == 206) {
        // A wrong start would hand the caller bytes of another offset as if they were the right
        // ones.
        auto start = HttpUtils::contentRangeStart(response.headers);
        if (start != range.start()) {
            response.entity.body->discard();
            throw DataClientNonRetriableException(
                "The answer to the ranged read of " + what + " (" + *range.headerValue() + ") has Content-Range " +
                response.headers.get("Content-Range").value_or("none") + "; the bytes are not taken");
        }
        return out;
    }
    if (response.status != 200) {
        response.entity.body->discard();
        throw DataClientNonRetriableException("The ranged read of " + what + " was answered " +
                                              statusText(response.status) + "; the bytes are not taken");
    }
    // A server that ignored the range sent the whole blob: keep only the bytes asked for.
    std::optional<std::int64_t> limit;
    // Range ends are inclusive: bytes 10 to 19 are 19 - 10 + 1 = 10 bytes.
    if (auto end = range.end()) limit = *end - range.start() + 1;
    out.body =
        ResponseBody::streamed(std::make_unique<SliceSource>(response.entity.body->takeSource(), range.start(), limit));
    // The length announced is that of the whole blob, so it is worked out anew. For bytes 10 to 19
    // of a 15-byte blob, 5 bytes are left and min(5, 10) = 5; a range that starts past the end
    // gives 0.
    out.contentLength.reset();
    if (response.entity.contentLength) {
        auto whole = *response.entity.contentLength;
        auto left = std::max<std::int64_t>(0, whole - range.start());
        out.contentLength = limit ? std::min(left, *limit) : left;
    }
    return out;
}

DefaultDurableBlobstoreService::DefaultDurableBlobstoreService(zri::ZRI zri, HandlerSettings settings,
                                                               std::shared_ptr<HttpHandler> httpHandler,
                                                               ClientExecutionContext clientExecutionContext)
    : CatalogBlobService(std::move(zri), std::move(settings), std::move(httpHandler), clientExecutionContext,
                         "DefaultDurableBlobstoreService") {}

// Matches the exact upper-case names, so "put" is refused. Callers run it while building the
// endpoint, so a bad link throws straight from the service call, before a request is sent and
// before there is a future.
std::string DefaultDurableBlobstoreService::toHttpMethod(const std::string& method) {
    for (const char* m : {"PUT", "POST", "DELETE", "HEAD", "GET", "PATCH", "OPTIONS"}) {
        if (method == m) return m;
    }
    throw std::invalid_argument("scala.MatchError: " + method + " (not an HTTP method of a link)");
}

Future<ResponseEntity> DefaultDurableBlobstoreService::getBlob(const std::string& catalogId, const std::string& layerId,
                                                               const std::string& dataHandle,
                                                               const model::ByteRange& range,
                                                               std::optional<std::string> accessType) {
    // The answer is only wrapped here (a 404's body is read on the execution context): this runs where the answer
    // arrives, and the caller that waits for it is woken once, not after a hop through the executor.
    return rangedGet(std::make_shared<const GetBlob>(catalogId, layerId, dataHandle, range, accessType), range,
                     dataHandle, base::runtime::InlineExecutor::instance());
}

// Order matters in the callback: the body is first checked and cut by rangedBody, and only then
// wrapped for resuming, together with the template, the settings and the range that a new request
// needs.
Future<ResponseEntity> CatalogBlobService::rangedGet(std::shared_ptr<const Endpoint> endpoint,
                                                     const model::ByteRange& range, const std::string& what,
                                                     base::runtime::Executor& executor) {
    // Held in a variable because the resume handler needs the same request again after the first
    // send.
    RequestTemplate tmpl(zri_, std::move(endpoint));
    auto handler = httpHandler_;
    auto settings = settings_;
    auto& ec = clientExecutionContext_.executionContext();
    return httpHandler_->executeRequest(tmpl, settings_)
        .flatMap(
            [handler, settings, tmpl, range, what, &ec](const HttpResponse& response) -> Future<ResponseEntity> {
                if (response.status == 404) return HttpResponseOps::asNotFoundException<ResponseEntity>(response, ec);
                return Future<ResponseEntity>::ready(
                    handler->resumeRequestOnSourceFailure(tmpl, settings, rangedBody(response, range, what), range));
            },
            executor);
}

Future<Unit> DefaultDurableBlobstoreService::putBlob(const std::string& catalogId, const std::string& layerId,
                                                     const std::string& dataHandle, std::string data,
                                                     const std::string& contentType,
                                                     const std::optional<std::string>& contentEncoding,
                                                     std::int64_t contentLength) {
    // PutBlob's constructor throws when contentLength is not the size of data, so a wrong length
    // ends the call here, before the log line and the send.
    auto endpoint = std::make_shared<const PutBlob>(catalogId, layerId, dataHandle, contentType, contentEncoding,
                                                    contentLength, std::move(data));
    log_->debug("durable upload to {} started", dataHandle);
    auto log = log_;
    auto& ec = clientExecutionContext_.executionContext();
    // The answer is only looked at here (a failure's body is read on `ec`): this runs where the answer arrives, and
    // the caller that waits for it is woken once, not after a hop through the executor.
    return execute(endpoint).flatMap([dataHandle, log, &ec](const HttpResponse& response) -> Future<Unit> {
        if (response.status == 200) {
            response.entity.body->discard();
            log->debug("durable upload to {} completed successfully", dataHandle);
            return Future<Unit>::ready(Unit{});
        }
        if (response.status == 409) return conflict<Unit>(response, dataHandle);
        return HttpResponseOps::asDataClientException<Unit>(response, "Failed to upload durable data to " + dataHandle,
                                                            ec);
    });
}

Future<UploadLinks> DefaultDurableBlobstoreService::startUpload(const std::string& catalogId,
                                                                const std::string& layerId,
                                                                const std::string& dataHandle,
                                                                const std::string& contentType,
                                                                const std::optional<std::string>& contentEncoding) {
    auto endpoint =
        std::make_shared<const StartMultipartUpload>(catalogId, layerId, dataHandle, contentType, contentEncoding);
    auto& ec = clientExecutionContext_.executionContext();
    // On a 200 the callback reads and parses a JSON body, so it runs on the execution context and
    // not where the answer arrives, as in putBlob.
    return execute(endpoint).flatMap(
        [dataHandle, &ec](const HttpResponse& response) -> Future<UploadLinks> {
            if (response.status == 200) {
                return JsonMarshalling::unmarshaller<UploadLinks>(BlobstoreJsonFormats::JsonFormats)(response.entity);
            }
            if (response.status == 409) return conflict<UploadLinks>(response, dataHandle);
            return HttpResponseOps::asDataClientException<UploadLinks>(response, "startUpload failed for " + dataHandle,
                                                                       ec);
        },
        ec);
}

Future<UploadPart> DefaultDurableBlobstoreService::uploadPart(const ActionLink& uploadLink, std::int32_t partNumber,
                                                              const std::string& contentType, SharedBody part) {
    auto endpoint = std::make_shared<const UploadSinglePart>(toHttpMethod(uploadLink.method), uploadLink.href,
                                                             partNumber, contentType, std::move(part));
    auto& ec = clientExecutionContext_.executionContext();
    return execute(endpoint).flatMap(
        [partNumber, &ec](const HttpResponse& response) -> Future<UploadPart> {
            // completeUpload needs the etag of the part, so an answer without one is a failure
            // whatever its status.
            auto etag = response.headers.get("ETag");
            if (!etag) {
                return HttpResponseOps::asDataClientException<UploadPart>(
                    response, "Could not find ETag header at " + std::to_string(partNumber), ec);
            }
            response.entity.body->discard();
            // The number is the caller's own, not one read from the answer.
            return Future<UploadPart>::ready(UploadPart{partNumber, *etag});
        },
        ec);
}

Future<Unit> DefaultDurableBlobstoreService::completeUpload(const ActionLink& completeLink, const UploadParts& parts) {
    auto endpoint = std::make_shared<const CompleteUpload>(completeLink.href, toHttpMethod(completeLink.method), parts);
    return execute(endpoint).map(
        [](const HttpResponse& response) {
            response.entity.body->discard();
            return Unit{};
        },
        clientExecutionContext_.executionContext());
}

// The body is parsed into the wire form first, and UploadStatus is then made from its status
// field. A status other than 200 fails with the link's href and method in the message.
Future<UploadStatus> DefaultDurableBlobstoreService::getUploadStatus(const ActionLink& statusLink) {
    auto endpoint = std::make_shared<const GetUploadStatus>(statusLink.href, toHttpMethod(statusLink.method));
    auto& ec = clientExecutionContext_.executionContext();
    return execute(endpoint).flatMap(
        [statusLink, &ec](const HttpResponse& response) -> Future<UploadStatus> {
            if (response.status != 200) {
                return HttpResponseOps::asDataClientException<UploadStatus>(
                    response, "getUploadStatus " + linkText(statusLink), ec);
            }
            return JsonMarshalling::unmarshaller<UploadStatusWire>(BlobstoreJsonFormats::JsonFormats)(response.entity)
                .map([](const UploadStatusWire& w) { return UploadStatus(w.status); });
        },
        ec);
}

// The work is done by deleted, which drops the answer's body and uses the text given here in its
// log line.
Future<Unit> DefaultIndexBlobstoreService::deleteBlob(const std::string& catalogId, const std::string& layerId,
                                                      const std::string& dataHandle) {
    return deleted(std::make_shared<const DeleteIndexBlob>(catalogId, layerId, dataHandle), "index blob delete",
                   dataHandle);
}

}  // namespace ostrel::platform::data::client::service::blobstore
