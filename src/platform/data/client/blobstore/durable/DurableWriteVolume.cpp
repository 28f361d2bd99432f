#include "platform/data/client/blobstore/durable/DurableWriteVolume.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

#include "base/runtime/WaitClaim.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/blobstore/PartUploads.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "platform/data/client/utils/HttpContentType.h"
#include "platform/data/client/utils/Retrier.h"
#include "platform/data/client/utils/RetryStrategy.h"

namespace ostrel::platform::data::client::blobstore::durable {

using base::runtime::Chunk;
using namespace service::blobstore;

namespace {

// The parts of an upload under way: a next part waits for room, whichever part ends first, and the first failure
// ends the wait; the results are taken in part order at the end.
class PartsInFlight {
public:
    void awaitRoom(std::size_t parallelism) {
        std::exception_ptr failure;
        {
            std::unique_lock lock(gate_->mutex);
            gate_->changed.wait(lock, [&] { return gate_->running < parallelism || gate_->failure; });
            failure = gate_->failure;
        }
        if (failure) std::rethrow_exception(failure);
    }

    void add(Future<UploadPart> part) {
        {
            std::lock_guard lock(gate_->mutex);
            ++gate_->running;
        }
        part.onComplete([gate = gate_](const Future<UploadPart>& done) {
            {
                std::lock_guard lock(gate->mutex);
                --gate->running;
                if (!gate->failure) gate->failure = done.error();
            }
            gate->changed.notify_all();
        });
        parts_.push_back(std::move(part));
    }

    const std::vector<Future<UploadPart>>& all() const { return parts_; }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t running = 0;
        std::exception_ptr failure;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    std::vector<Future<UploadPart>> parts_;
};

// Parts whose digests may wait to be folded in while the next part is cut.
constexpr std::size_t DigestBacklog = 2;

// The part being cut from the stream: ranges of the chunks it came in, taken over without copying them. A part is
// sent and digested from those ranges where they lie, so that the reader only pulls the stream.
class PartCutter {
public:
    struct Piece {
        std::shared_ptr<const Chunk> chunk;
        std::size_t offset;
        std::size_t length;
    };
    struct Part {
        std::vector<Piece> pieces;
        std::size_t length;
    };

    explicit PartCutter(std::size_t partSize) : partSize_(std::max<std::size_t>(partSize, 1)) {}

    // Takes `chunk` in, calling `full` with each part it completes.
    template <class Full>
    void add(Chunk chunk, Full&& full) {
        const std::size_t size = chunk.size();
        if (size == 0) return;
        auto shared = std::make_shared<const Chunk>(std::move(chunk));
        for (std::size_t at = 0; at < size;) {
            const std::size_t n = std::min(size - at, partSize_ - length_);
            pieces_.push_back({shared, at, n});
            at += n;
            length_ += n;
            if (length_ == partSize_) full(take());
        }
    }

    bool empty() const { return length_ == 0; }

    // The part cut so far; the cutter starts the next one.
    Part take() {
        Part part{std::move(pieces_), length_};
        pieces_ = {};
        length_ = 0;
        return part;
    }

private:
    std::size_t partSize_;
    std::vector<Piece> pieces_;
    std::size_t length_ = 0;
};

}  // namespace

struct DurableWriteVolume::State {
    DurableWriteVolumeConfiguration config;
    std::optional<Timeouts> timeouts;
    std::shared_ptr<const BlobstoreClientExt> ext;
    std::shared_ptr<DurableBlobstoreService> service;
    std::optional<std::string> contentEncoding;
    DigestFlow checksumStage;
    DigestFlow crcStage;
    SingleMultiDataStage singleMultiData;
    base::log::Logger log = base::log::getLogger("DurableWriteVolume");

    State(DurableWriteVolumeConfiguration c, std::optional<Timeouts> t, std::shared_ptr<const BlobstoreClientExt> e,
          std::shared_ptr<DurableBlobstoreService> s)
        : config((HttpContentType::requireValid(c.contentType), std::move(c))),
          timeouts(std::move(t)),
          ext(std::move(e)),
          service(std::move(s)),
          contentEncoding(config.useCompression ? std::optional<std::string>("gzip") : std::nullopt),
          checksumStage(DigestCalculationStage::digest(config.digest)),
          crcStage(DigestCalculationStage::crc(config.crc)),
          singleMultiData(ext->useMultiPartUploadFrom(), config.regions) {}

    // A conflict of the service becomes the volume's ConflictException; anything else passes unchanged.
    template <class T>
    T conflictAware(const std::string& dataHandle, Future<T> f) const {
        try {
            return f.get();
        } catch (const BlobConflictException& e) {
            auto length = e.existingObject().existingObject.contentLength;
            throw ConflictException(e.message(), dataHandle,
                                    config.useCompression ? std::nullopt : std::optional(length),
                                    config.useCompression ? std::optional(length) : std::nullopt);
        }
    }

    Future<UploadPart> uploadPart(const ActionLink& link, std::int32_t index, SharedBody bytes) {
        return uploadPartWithRetries<UploadPart>(
            *ext, log, index, MaxNumberOfParts,
            [service = service, link, contentType = config.contentType, bytes](std::int32_t number) {
                return service->uploadPart(link, number, contentType, bytes);
            });
    }

    void waitUploadToComplete(const std::string& dataHandle, const ActionLink& statusLink) {
        awaitUploadWithRetries<DataClientRetriableException>(
            *ext, log, dataHandle, timeouts, std::nullopt,
            [service = service, statusLink] { return service->getUploadStatus(statusLink); }, true);
    }

    BlobMetadata run(const std::string& dataHandle, base::runtime::SourcePtr data, bool applyCompression) {
        const std::size_t parallelism = static_cast<std::size_t>(std::max(1, ext->multiPartUploadParallelism()));
        // The checksum and CRC are of the bytes before compression: of bytes compressed here they are taken as the
        // bytes stream by, else they are folded in from the parts sent, on other threads while the parts go out.
        const bool compressing = applyCompression && config.useCompression;
        auto sizeRun = ext->countBytes().apply(std::move(data));
        auto bytes = std::move(sizeRun.source);
        std::optional<StageRun<std::optional<std::string>>> checksumRun;
        std::optional<StageRun<std::optional<std::string>>> crcRun;
        if (compressing) {
            checksumRun = checksumStage.run(std::move(bytes));
            crcRun = crcStage.run(std::move(checksumRun->source));
            bytes = ext->compressIfNeeded(true, std::move(crcRun->source));
        }
        auto& digests = ext->clientExecutionContext().executionContext();
        const DigestFlow none({});
        PartDigest checksumParts(compressing ? none : checksumStage, digests, DigestBacklog);
        PartDigest crcParts(compressing ? none : crcStage, digests, DigestBacklog);
        auto storedRun = ext->countBytes().apply(std::move(bytes));
        // The decision sees the chunks as they come; the parts are cut from them here.
        auto elements = singleMultiData.apply(std::move(storedRun.source));
        PartCutter cutter(static_cast<std::size_t>(std::max(1, ext->bufferSize())));

        auto fold = UploadDataResult::apply();
        std::optional<UploadLinks> links;
        PartsInFlight inFlight;
        std::int32_t index = 0;
        auto putSingle = [&](std::string bytes) {
            checksumParts.addHere(bytes);
            crcParts.addHere(bytes);
            auto length = static_cast<std::int64_t>(bytes.size());
            // Waited for at once: a service of this process answers it on this thread.
            const base::runtime::WaitsForItsRequests waits;
            conflictAware(dataHandle, service->putBlob(config.catalogId, config.layerId, dataHandle, std::move(bytes),
                                                       config.contentType, contentEncoding, length));
            fold = fold.add(std::nullopt);
        };
        // A part goes out once there is room, its digests are folded in on the executor.
        auto sendPart = [&](PartCutter::Part part) {
            if (!links) {
                links = conflictAware(dataHandle, service->startUpload(config.catalogId, config.layerId, dataHandle,
                                                                       config.contentType, contentEncoding));
            }
            std::vector<BodySegment> segments;
            std::vector<std::string_view> pieces;
            segments.reserve(part.pieces.size());
            pieces.reserve(part.pieces.size());
            for (auto& piece : part.pieces) {
                const std::string_view bytes(reinterpret_cast<const char*>(piece.chunk->data()) + piece.offset,
                                             piece.length);
                segments.push_back({std::move(piece.chunk), bytes});
                pieces.push_back(bytes);
            }
            SharedBody body(std::move(segments));
            inFlight.awaitRoom(parallelism);
            inFlight.add(uploadPart(links->uploadPart, index++, body));
            auto owner = std::make_shared<const SharedBody>(std::move(body));
            checksumParts.add(owner, pieces);
            crcParts.add(std::move(owner), std::move(pieces));
        };
        while (auto element = elements->next()) {
            if (auto* single = std::get_if<SingleDataChunk>(&*element)) {
                std::string joined;
                for (const auto& p : single->parts) joined.append(reinterpret_cast<const char*>(p.data()), p.size());
                putSingle(std::move(joined));
                continue;
            }
            cutter.add(std::move(std::get<MultiDataChunk>(*element).part), sendPart);
        }
        if (!cutter.empty()) sendPart(cutter.take());
        for (const auto& uploaded : inFlight.all()) fold = fold.add(uploaded.get());
        // No element at all (empty data in a catalog of two or more regions): store an empty blob rather than
        // report a blob that a later read would not find.
        if (!fold.isSingle() && !fold.isMulti()) putSingle(std::string());

        BlobMetadata metadata;
        metadata.size = sizeRun.value.get();
        auto stored = storedRun.value.get();
        if (config.useCompression) metadata.compressedSize = stored;
        metadata.checksum = checksumRun ? checksumRun->value.get() : checksumParts.result();
        metadata.crc = crcRun ? crcRun->value.get() : crcParts.result();
        if (fold.isMulti()) {
            auto parts = fold.parts();  // in index order, so in part-number order
            service
                ->completeUpload(links->complete, UploadParts{*metadata.size, metadata.compressedSize,
                                                              metadata.checksum, std::move(parts)})
                .get();
            waitUploadToComplete(dataHandle, links->status);
        }
        return metadata;
    }
};

DurableWriteVolume::DurableWriteVolume(DurableWriteVolumeConfiguration config, std::optional<Timeouts> timeouts,
                                       std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                                       std::shared_ptr<DurableBlobstoreService> blobstoreService)
    : state_(std::make_shared<State>(std::move(config), std::move(timeouts), std::move(blobstoreExt),
                                     std::move(blobstoreService))) {}

Future<BlobMetadata> DurableWriteVolume::putBlob(const std::string& dataHandle, base::runtime::SourcePtr data,
                                                 bool applyCompression) {
    auto state = state_;
    auto source = std::make_shared<base::runtime::SourcePtr>(std::move(data));
    // The upload waits for its requests, whose continuations run on the blocking-IO pool: it must not hold that pool.
    return base::runtime::async(state->ext->clientExecutionContext().runtime().blobstoreAsync(),
                                [state, dataHandle, source, applyCompression] {
                                    return state->run(dataHandle, std::move(*source), applyCompression);
                                });
}

const std::optional<std::string>& DurableWriteVolume::digest() const {
    return state_->config.digest;
}
const std::optional<std::string>& DurableWriteVolume::crc() const {
    return state_->config.crc;
}

}  // namespace ostrel::platform::data::client::blobstore::durable
