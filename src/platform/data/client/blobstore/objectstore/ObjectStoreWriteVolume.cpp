/*
 * Runs object puts and copies as blocking code on the upload pool and hands the outcome back as a
 * future. A put pulls compressed, chunked data and sends it either in one request or as parts of a
 * multipart upload, while a copy reads the source's metadata first and lets its size choose the
 * route. Both multipart routes open an upload for a token, keep a bounded queue of part requests,
 * then finalize and wait for the upload to complete. All of them work on one shared state, which
 * the running tasks keep alive.
 */
#include "platform/data/client/blobstore/objectstore/ObjectStoreWriteVolume.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "platform/data/client/DataClientException.h"
#include "platform/data/client/blobstore/PartUploads.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "platform/data/client/utils/HttpContentType.h"
#include "platform/data/client/utils/Retrier.h"
#include "platform/data/client/utils/RetryStrategy.h"

namespace ostrel::platform::data::client::blobstore::objectstore {

using base::runtime::Chunk;
using namespace service::blobstore;

// Each task holds this through a shared_ptr, so an upload or copy can outlive the volume that
// started it.
struct ObjectStoreWriteVolume::State {
    ObjectStoreWriteVolumeConfiguration config;
    std::optional<Timeouts> timeouts;
    std::shared_ptr<const BlobstoreClientExt> ext;
    std::shared_ptr<ObjectStoreService> service;
    SingleMultiDataStage singleMultiData;
    base::log::Logger log = base::log::getLogger("ObjectStoreWriteVolume");

    // singleMultiData is built from ext and config, so it must stay declared after them; the
    // parameters have been moved from by then.
    State(ObjectStoreWriteVolumeConfiguration c, std::optional<Timeouts> t, std::shared_ptr<const BlobstoreClientExt> e,
          std::shared_ptr<ObjectStoreService> s)
        : config(std::move(c)),
          timeouts(std::move(t)),
          ext(std::move(e)),
          service(std::move(s)),
          singleMultiData(ext->useMultiPartUploadFrom(), config.regions) {}

    // Here p is the 1-based index of the part, not the number sent: the retry helper passes the
    // part number to the callback. The bytes are shared so that a repeated attempt can send them
    // again without a copy.
    Future<ObjectStoreUploadPartRaw> uploadPart(const std::string& token, std::int32_t p,
                                                std::shared_ptr<const std::string> bytes,
                                                const std::string& contentType) {
        return uploadPartWithRetries<ObjectStoreUploadPartRaw>(
            *ext, log, p, MaxNumberOfParts,
            [service = service, layerId = config.layerId, token, contentType, bytes](std::int32_t number) {
                return service->uploadPart(layerId, token, number, contentType, bytes);
            });
    }

    // Blocks the calling thread while the status is asked for by token, with waits bounded by the
    // retry policy's maximum.
    void waitUploadToComplete(const std::string& key, const std::string& token) {
        awaitUploadWithRetries<DataClientNonRetriableException>(
            *ext, log, key, timeouts, RetryPolicyType::maxWaitingTimeBetweenRetries(ext->retryPolicyType()),
            [service = service, layerId = config.layerId, token] { return service->getUploadStatus(layerId, token); },
            false);
    }

    // Completes an upload with its parts sorted by part number, whatever order they finished in.
    void complete(const std::string& key, const std::string& token, std::vector<ObjectStoreUploadPartRaw> parts) {
        std::sort(parts.begin(), parts.end(), [](const ObjectStoreUploadPartRaw& a, const ObjectStoreUploadPartRaw& b) {
            return a.number < b.number;
        });
        // The finalize request must succeed before the status is polled; if it fails, it throws
        // here and the wait is skipped.
        service->finalizeUpload(config.layerId, token, ObjectStoreUploadPartsRaw{std::move(parts)}).get();
        waitUploadToComplete(key, token);
    }

    // Blocks until the object is stored. A part that fails throws from its get(), which leaves
    // before complete, so the upload is not finalized.
    void put(const std::string& key, base::runtime::SourcePtr data, const std::string& contentType, bool gzip) {
        std::optional<std::string> encoding = gzip ? std::optional<std::string>("gzip") : std::nullopt;
        // Compression comes before chunking, so the choice between one request and parts, and the
        // part sizes, depend on the bytes as sent and not on the original length.
        auto elements = singleMultiData.apply(ext->dataChunker().apply(ext->compressIfNeeded(gzip, std::move(data))));
        auto fold = ObjectStoreUploadResultRaw::apply();
        std::optional<std::string> token;
        std::deque<Future<ObjectStoreUploadPartRaw>> inFlight;
        // At least 1 is needed: with 0 the wait loop below would call front() on an empty queue,
        // and a negative value would turn into a huge size_t and lift the bound.
        const auto parallelism = static_cast<std::size_t>(std::max(1, ext->multiPartUploadParallelism()));
        std::int64_t k = 0;
        auto putSingle = [&](std::string body) {
            service->putBlob(config.layerId, key, std::move(body), contentType, encoding).get();
            // A result without a part marks the put as single, which keeps the empty-object
            // fallback below from storing over it.
            fold = fold.add(std::nullopt);
        };
        while (auto element = elements->next()) {
            if (auto* single = std::get_if<SingleDataChunk>(&*element)) {
                std::string joined;
                for (const auto& c : single->parts) joined.append(reinterpret_cast<const char*>(c.data()), c.size());
                putSingle(std::move(joined));
                continue;
            }
            // The upload is opened at the first multipart element, so data that fits one request
            // never starts one. Later parts reuse the token.
            if (!token) token = service->startUpload(config.layerId, key, contentType, encoding).get().multipartToken;
            // Waits for the oldest part, not the first to finish. With a parallelism of 3, the
            // fourth part is sent only after the first is done.
            while (inFlight.size() >= parallelism) {
                fold = fold.add(inFlight.front().get());
                inFlight.pop_front();
            }
            auto& part = std::get<MultiDataChunk>(*element).part;
            auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(part.data()), part.size());
            // Drops the chunk's own copy of the bytes before queueing, so a waiting part is not
            // held in memory twice.
            part = Chunk();
            inFlight.push_back(uploadPart(*token, static_cast<std::int32_t>(k++) + 1, std::move(bytes), contentType));
        }
        // Must run before the checks below: with fewer parts than the parallelism nothing has been
        // folded yet, and the put would look empty.
        while (!inFlight.empty()) {
            fold = fold.add(inFlight.front().get());
            inFlight.pop_front();
        }
        // Empty data in a catalog of two or more regions gives no element: store an empty object.
        if (!fold.isSingle() && !fold.isMulti()) putSingle(std::string());
        // The token is set here, since a part enters the fold only after the upload was started.
        if (fold.isMulti()) complete(key, *token, fold.parts());
    }

    // Blocks until the copy is done. With a threshold of 10, a source of 10 bytes takes one
    // request, while 25 bytes become parts 1 to 3 over bytes 0-9, 10-19 and 20-24.
    void copy(const std::string& key, const std::string& sourceKey) {
        auto metadata = service->getBlobMetadata(config.layerId, sourceKey).get();
        const std::int64_t size = metadata.contentLength;
        const std::int64_t threshold = ext->useMultiPartUploadFrom();
        // An empty source ends here even when the threshold is 0, so at least one range exists
        // further down.
        if (size <= threshold) {
            service->copyBlob(config.layerId, key, sourceKey).get();
            return;
        }
        // A threshold of 0 would give segments of no bytes: the parts take the upload buffer size instead.
        const std::int64_t segment = threshold > 0 ? threshold : ext->bufferSize();
        auto ranges = copyRangeSplitBy(size, segment);
        // Checked before startUpload, so a copy that needs too many parts fails without opening an
        // upload. Exactly MaxNumberOfParts parts still pass.
        if (ranges.size() > static_cast<std::size_t>(MaxNumberOfParts)) {
            throw DataClientNonRetriableException("The maximum number of parts " + std::to_string(MaxNumberOfParts) +
                                                  " is exceeded for the copy of " + sourceKey);
        }
        // The target is a new upload that is given its type and encoding here, so both are taken
        // from the source's metadata; of the encodings only gzip is carried over.
        auto token =
            service
                ->startUpload(config.layerId, key, contentTypeOrDefault(metadata.contentType),
                              metadata.contentEncoding == std::optional<std::string>("gzip") ? metadata.contentEncoding
                                                                                             : std::nullopt)
                .get()
                .multipartToken;
        std::vector<ObjectStoreUploadPartRaw> parts;
        std::deque<Future<ObjectStoreUploadPartRaw>> inFlight;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            // Keeps at most CopyParallelism requests open by waiting for the oldest, so the
            // results are gathered in the order of the ranges.
            while (inFlight.size() >= CopyParallelism) {
                parts.push_back(inFlight.front().get());
                inFlight.pop_front();
            }
            // Part numbers start at 1 and follow the ranges directly; these requests do not pass
            // through uploadPartWithRetries.
            inFlight.push_back(service->copyPart(config.layerId, token, sourceKey, static_cast<std::int32_t>(i + 1),
                                                 model::ByteRange::fromRange(ranges[i].first, ranges[i].second)));
        }
        while (!inFlight.empty()) {
            parts.push_back(inFlight.front().get());
            inFlight.pop_front();
        }
        complete(key, token, std::move(parts));
    }
};

// A total of 25 with a segment of 10 gives (0, 9), (10, 19) and (20, 24). A total of 0 gives an
// empty list.
std::vector<std::pair<std::int64_t, std::int64_t>> ObjectStoreWriteVolume::copyRangeSplitBy(std::int64_t total,
                                                                                            std::int64_t segment) {
    // With a segment of 0 start would never advance, and the loop would add ranges without end.
    if (segment < 1) throw std::invalid_argument("requirement failed: a copy segment must hold at least one byte");
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (std::int64_t start = 0; start < total; start += segment) {
        out.emplace_back(start, std::min(total, start + segment) - 1);
    }
    return out;
}

ObjectStoreWriteVolume::ObjectStoreWriteVolume(ObjectStoreWriteVolumeConfiguration config,
                                               std::optional<Timeouts> timeouts,
                                               std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                                               std::shared_ptr<ObjectStoreService> service)
    : state_(std::make_shared<State>(std::move(config), std::move(timeouts), std::move(blobstoreExt),
                                     std::move(service))) {}

Future<Unit> ObjectStoreWriteVolume::putObjectStoreBlob(const std::string& key, base::runtime::SourcePtr data,
                                                        const std::optional<std::string>& contentType, bool gzip) {
    auto state = state_;
    // The closure is not mutable, so its captures are const; holding the source through a pointer
    // still lets the task move it out. The task can therefore run only once.
    auto source = std::make_shared<base::runtime::SourcePtr>(std::move(data));
    // Settled before the task starts: a missing or invalid type is replaced and does not fail the
    // put.
    auto type = contentTypeOrDefault(contentType);
    // The upload waits for its requests, whose continuations run on the blocking-IO pool: it must not hold that pool.
    return base::runtime::async(state->ext->clientExecutionContext().runtime().blobstoreAsync(),
                                [state, key, source, type, gzip] {
                                    state->put(key, std::move(*source), type, gzip);
                                    return Unit{};
                                });
}

// The target key comes first and the source second, the reverse of the order in the log messages.
Future<Unit> ObjectStoreWriteVolume::copyObjectStoreBlob(const std::string& key, const std::string& sourceKey) {
    auto state = state_;
    // Waits for its part copies like an upload does, so it runs on the same pool.
    return base::runtime::async(
        state->ext->clientExecutionContext().runtime().blobstoreAsync(), [state, key, sourceKey] {
            try {
                state->copy(key, sourceKey);
            } catch (const std::exception& e) {
                state->log->error("Failed to copy object from: {} to {}: {}", sourceKey, key, e.what());
                // Rethrown after logging, so the caller's future fails with the same exception.
                throw;
            }
            state->log->info("Successfully copied object from: {} to {}", sourceKey, key);
            return Unit{};
        });
}

Future<Unit> ObjectStoreWriteVolume::deleteObjectStoreBlob(const std::string& key) {
    return state_->service->deleteBlob(state_->config.layerId, key);
}

const std::optional<std::string>& ObjectStoreWriteVolume::digest() const {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::optional<std::string> none;
    return none;
}

const std::optional<std::string>& ObjectStoreWriteVolume::crc() const {
    return digest();
}

std::string ObjectStoreWriteVolume::contentTypeOrDefault(const std::optional<std::string>& contentType) {
    if (contentType && HttpContentType::isValid(*contentType)) return *contentType;
    return "application/octet-stream";
}

Future<BlobMetadata> ObjectStoreWriteVolume::putBlob(const std::string&, base::runtime::SourcePtr, bool) {
    // The failure arrives through the future and is not thrown at the caller; the data is never
    // pulled.
    return Future<BlobMetadata>::failedWith(
        std::logic_error("This api is not implemented for given layer: " + state_->config.layerId));
}

}  // namespace ostrel::platform::data::client::blobstore::objectstore
