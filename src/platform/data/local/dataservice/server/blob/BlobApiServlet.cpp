/*
 * Translates HTTP requests into BlobApi calls and the results into statuses, headers and JSON.
 * JSON bodies are parsed in full before the call, while blob bodies are handed over as a
 * BodyReader that pulls from the connection only when it is invoked. The helpers that consume such
 * a reader share one counting loop, which enforces the byte limit. An error thrown by a BlobApi
 * call leaves the handler before a success status is set.
 */
#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/data/local/dataservice/server/ObjectBody.h"
#include "platform/data/local/dataservice/server/blob/BlobApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::blob {

using base::httpserver::Exchange;

namespace {

// The handlers ask pathParam for the names in braces, so a renamed placeholder has to be changed
// in both places.
constexpr const char* D = "/catalogs/{catalogId}/layers/{layerId}/data/{dataHandle}";
constexpr const char* M = "/catalogs/{catalogId}/layers/{layerId}/data/{dataHandle}/multiparts";
constexpr const char* T = "/catalogs/{catalogId}/layers/{layerId}/data/{dataHandle}/multiparts/{multiPartToken}";
constexpr const char* P = "/catalogs/{catalogId}/layers/{layerId}/data/{dataHandle}/multiparts/{multiPartToken}/parts";

template <class T>
T jsonBody(Exchange& exchange) {
    return readBody<T>(BaseServlet::readJsonBody(exchange));
}

std::string largerThanLimit(std::uint64_t limit) {
    return "The request body is larger than " + std::to_string(limit) + " bytes";
}

// Hands the body to `take` as it arrives, at most `limit` bytes: a larger one fails with 413 as soon as it grows
// beyond, whether its length was announced or not. False when the body ended before its end.
bool readWithin(const BodyReader& body, std::uint64_t limit,
                const std::function<void(const std::byte* data, std::size_t size)>& take) {
    std::uint64_t read = 0;
    bool within = true;
    const bool whole = body([&](const std::byte* data, std::size_t size) {
        // read never exceeds limit, so this subtraction cannot wrap, which adding size to read
        // first could. With limit 10 and 8 bytes read, a piece of 3 fails 3 <= 2: take never sees
        // it and the reader is told to stop.
        within = size <= limit - read;
        if (!within) return false;
        read += size;
        take(data, size);
        return true;
    });
    // Tested before whole is returned, because stopping the receiver also cuts the body short and
    // could otherwise pass for a truncated request.
    if (!within) throw base::httpserver::RequestBodyTooLargeException(largerThanLimit(limit));
    return whole;
}

}  // namespace

BodyReader bodyReader(Exchange& exchange, std::uint64_t limit) {
    const auto announced = base::httpserver::announcedBodyLength(exchange.request());
    if (announced > limit) {
        throw base::httpserver::RequestBodyTooLargeException(largerThanLimit(limit));
    }
    // The server would otherwise decode a gzip or deflate body while it is read.
    auto& headers = const_cast<httplib::Request&>(exchange.request()).headers;
    // This edits the live request, so a handler that needs the encoding has to read the header
    // before it builds the reader.
    if (base::httpserver::firstHeader(headers, "Content-Encoding")) headers.erase("Content-Encoding");
    BodyReader body{[&exchange](const BodyReader::Receiver& receiver) {
                        return exchange.readBody([&](const char* data, std::size_t size) {
                            return receiver(reinterpret_cast<const std::byte*>(data), size);
                        });
                    },
                    std::nullopt, limit};
    // A length is recorded only when Content-Length alone frames the body; with a
    // Transfer-Encoding, announced stays empty and consumers have to count as they read.
    if (base::httpserver::firstHeader(headers, "Content-Length") &&
        !base::httpserver::firstHeader(headers, "Transfer-Encoding")) {
        body.announced = announced;
    }
    return body;
}

common::db::Bytes wholeBody(const BodyReader& body) {
    common::db::Bytes bytes;
    if (body.announced) bytes.reserve(static_cast<std::size_t>(std::min(*body.announced, body.limit)));
    const bool whole = readWithin(body, body.limit, [&](const std::byte* data, std::size_t size) {
        bytes.insert(bytes.end(), data, data + size);
    });
    if (!whole) throw base::httpserver::IncompleteRequestBodyException("The request body ended before its end");
    return bytes;
}

void receiveBody(const BodyReader& body, db::blob::PieceWriter& writer, std::uint64_t limit) {
    const bool whole =
        readWithin(body, limit, [&](const std::byte* data, std::size_t size) { writer.write(data, size); });
    // Earlier pieces may already be in the writer here, so a caller must not treat its content as
    // a whole body after this exception.
    if (!whole) throw std::invalid_argument("The request body ended before its end");
}

void skipBody(const BodyReader& body) {
    // The result is ignored: a body that breaks off early is no error here, only one beyond the
    // limit is.
    readWithin(body, body.limit, [](const std::byte*, std::size_t) {});
}

void sendBlob(Exchange& exchange, BlobStream blob) {
    // httplib chooses a response compression from this header; without it the stored bytes go out
    // unchanged and blob.size stays the true length.
    const_cast<httplib::Request&>(exchange.request()).headers.erase("Accept-Encoding");
    auto& response = exchange.response();
    response.status = 200;
    if (blob.contentEncoding) response.set_header("Content-Encoding", *blob.contentEncoding);
    if (blob.size == 0) {
        response.set_content("", blob.contentType);
        return;
    }
    exchange.sendSource(std::move(blob.source), blob.contentType, blob.size);
}

BlobApiServlet::BlobApiServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy,
                               std::shared_ptr<BlobApi> api, std::uint64_t maxBodyBytes)
    : BaseServlet(std::move(hostPolicy), true), api_(std::move(api)), maxBodyBytes_(maxBodyBytes) {}

LocalApi BlobApiServlet::api() {
    return {"/blobstore/v1", [](const ApiScope& scope) {
                BlobApiImpl::Settings settings;
                // Without a config the defaults of Settings hold: the largest 64-bit byte limit,
                // finished uploads kept for one hour and idle ones for 24 hours.
                if (scope.config) {
                    if (scope.config->maxUploadBytes) settings.maxUploadBytes = *scope.config->maxUploadBytes;
                    settings.retention = scope.config->jobRetention;
                    settings.uploadExpiry = scope.config->uploadExpiry;
                }
                // One figure serves twice: the servlet applies it to each blob or part request
                // body, BlobApiImpl to a whole blob and to the parts of an upload together.
                const auto maxBytes = settings.maxUploadBytes;
                return std::make_shared<BlobApiServlet>(
                    scope.hostPolicy, std::make_shared<BlobApiImpl>(scope.catalogs, std::move(settings)), maxBytes);
            }};
}

void BlobApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    routes.del(T, [this](Exchange& e) {
        api_->cancelMultipartUpload(e.pathParam("catalogId"), e.pathParam("layerId"), e.pathParam("dataHandle"),
                                    e.pathParam("multiPartToken"));
        e.response().status = 204;
    });
    routes.head(D, [this](Exchange& e) {
        api_->checkHandleExists(e.pathParam("catalogId"), e.pathParam("layerId"), e.pathParam("dataHandle"));
        e.response().status = 200;
    });
    routes.put(T, [this](Exchange& e) {
        // Parsed before the API is called, so a malformed body is refused without touching the
        // upload.
        const auto parts = jsonBody<MultipartCompleteRequest>(e);
        api_->completeMultipartUpload(e.pathParam("catalogId"), e.pathParam("layerId"), e.pathParam("dataHandle"),
                                      e.pathParam("multiPartToken"), parts);
        e.response().status = 204;
    });
    routes.del(D, [this](Exchange& e) {
        // The returned number is dropped: the answer is 202 whatever its value.
        api_->deleteBlob(e.pathParam("catalogId"), e.pathParam("layerId"), e.pathParam("dataHandle"));
        e.response().status = 202;
    });
    routes.get(D, [this](Exchange& e) {
        sendBlob(e, api_->getBlob(e.pathParam("catalogId"), e.pathParam("layerId"), e.pathParam("dataHandle")));
    });
    routes.get(T, [this](Exchange& e) {
        answerJson(e, 200,
                   writeBody(api_->getMultipartUploadStatus(e.pathParam("catalogId"), e.pathParam("layerId"),
                                                            e.pathParam("dataHandle"), e.pathParam("multiPartToken"))));
    });
    // bodyReader runs before putBlob is entered, so an announced length beyond the limit is
    // refused without the API being called; otherwise the bytes are read when the API invokes the
    // reader.
    routes.put(D, [this](Exchange& e) {
        api_->putBlob(e.pathParam("catalogId"), e.pathParam("layerId"), e.pathParam("dataHandle"),
                      bodyReader(e, maxBodyBytes_));
        e.response().status = 200;
    });
    routes.post(M, [this](Exchange& e) {
        const auto metadata = jsonBody<MultipartUploadMetadata>(e);
        const auto apiUrl = ServletScope::baseUrl(e) + e.contextPath();
        answerJson(e, 200,
                   writeBody(api_->startMultipartUpload(e.pathParam("catalogId"), e.pathParam("layerId"),
                                                        e.pathParam("dataHandle"), metadata, apiUrl)));
    });
    routes.post(P, [this](Exchange& e) {
        // Passed on as optional text, so an absent or malformed number is left to the API to
        // report.
        const auto partNumber = e.query("partNumber");
        api_->uploadPart(e.pathParam("catalogId"), e.pathParam("layerId"), e.pathParam("dataHandle"),
                         e.pathParam("multiPartToken"), partNumber, bodyReader(e, maxBodyBytes_));
        e.response().status = 200;
        e.response().set_header("etag", PartETag);
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::blob
