#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "base/runtime/Clock.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/db/model/Config.h"
#include "platform/data/local/dataservice/server/blob/BlobApi.h"
#include "platform/data/local/dataservice/server/blob/MultipartCollector.h"

namespace ostrel::platform::data::local::dataservice::server::blob {

// The partNumber parameter: a decimal 32-bit integer with an optional sign. Not found "None.get" when absent,
// common::server::MalformedNumberException (an invalid argument) for any other text.
std::int32_t parsePartNumber(const std::optional<std::string>& text);

// The blob API by data handle over the catalogs of the service: blobs in the durable blob volume of a catalog,
// streamed in and out in pieces. The parts of a multipart upload are stored as runs of pieces as they arrive; the
// upload's state is in memory until it is completed (lost when the service stops, its parts left behind).
//
// Each upload has one lock, held through each of its operations, so its state changes in one step: a part put
// during a completion is in the blob or refused; of a completion and a cancellation only the first takes effect.
// A completion onto a handle that already holds a blob is refused as a conflict and leaves the upload pending with
// its parts. Completed and cancelled uploads are forgotten `retention` after they finished (their tokens then name
// no upload); a pending upload that no request has used for `uploadExpiry` is cancelled and forgotten.
class BlobApiImpl final : public BlobApi {
public:
    struct Settings {
        // The most bytes that one blob, or the parts of one upload together, may hold.
        std::uint64_t maxUploadBytes = std::numeric_limits<std::uint64_t>::max();
        std::chrono::milliseconds retention = std::chrono::hours(1);
        std::shared_ptr<base::runtime::Clock> clock = base::runtime::Clock::system();
        // A pending upload that no request has used for this long is cancelled and forgotten.
        std::chrono::milliseconds uploadExpiry = std::chrono::hours(24);
    };

    BlobApiImpl(std::shared_ptr<db::CatalogMount> catalogs, Settings settings);

    // The layer types that take writes and multipart uploads, in this order.
    static const std::vector<db::model::Config::LayerType>& validLayerTypes();

    void checkHandleExists(const std::string& catalogId, const std::string& layerId,
                           const std::string& dataHandle) override;
    BlobStream getBlob(const std::string& catalogId, const std::string& layerId,
                       const std::string& dataHandle) override;
    void putBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                 const BodyReader& body) override;
    int deleteBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle) override;
    BlobInitResponse startMultipartUpload(const std::string& catalogId, const std::string& layerId,
                                          const std::string& dataHandle, const MultipartUploadMetadata& body,
                                          const std::string& apiUrl) override;
    void uploadPart(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                    const std::string& multiPartToken, const std::optional<std::string>& partNumber,
                    const BodyReader& body) override;
    void completeMultipartUpload(const std::string& catalogId, const std::string& layerId,
                                 const std::string& dataHandle, const std::string& multiPartToken,
                                 const MultipartCompleteRequest& parts) override;
    BlobstoreStatus getMultipartUploadStatus(const std::string& catalogId, const std::string& layerId,
                                             const std::string& dataHandle, const std::string& multiPartToken) override;
    void cancelMultipartUpload(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                               const std::string& multiPartToken) override;

    std::uint64_t maxUploadBytes() const { return settings_.maxUploadBytes; }
    // The uploads held in memory, finished ones not yet forgotten included.
    std::size_t uploadCount();

private:
    // (catalog id, layer id, token); the data handle is no part of it.
    using MultiPartKey = std::tuple<std::string, std::string, std::string>;
    enum class State { Pending, Completed, Cancelled };
    struct Upload {
        explicit Upload(std::uint64_t maxBytes) : collector(maxBytes) {}
        std::mutex mutex;
        State state = State::Pending;
        MultipartCollector collector;
        base::runtime::SteadyTime lastUsed;  // guarded by the service's mutex_
    };

    static bool takesBlobs(db::model::Config::LayerType type);
    // Fails with the error of a layer that takes no blobs.
    static void requireTakesBlobs(db::model::Config::LayerType type);
    // The catalog of a layer that takes blobs, and whether the layer holds a blob under the handle: the layer's type
    // and the handle are read in one action.
    std::pair<std::shared_ptr<db::CatalogDatabase>, bool> checkValidLayer(const std::string& catalogId,
                                                                          const std::string& layerId,
                                                                          const std::string& dataHandle);
    std::shared_ptr<Upload> find(const MultiPartKey& key);
    // Records that the upload finished now; it is forgotten once the retention has passed.
    void finished(const MultiPartKey& key);
    // Deletes the pieces of runs that no blob names; a failure leaves them behind.
    void discard(const std::string& catalogId, const std::vector<db::blob::PieceRun>& runs) noexcept;
    void evictExpired();
    // Under mutex_: forgets finished and abandoned uploads; the parts of abandoned ones are added to `abandoned`.
    void evictExpiredLocked(std::vector<std::pair<std::string, std::vector<db::blob::PieceRun>>>& abandoned);

    std::shared_ptr<db::CatalogMount> catalogs_;
    Settings settings_;
    std::mutex mutex_;
    std::map<MultiPartKey, std::shared_ptr<Upload>> uploads_;
    std::deque<std::pair<base::runtime::SteadyTime, MultiPartKey>> finished_;  // in order of finishing
    base::runtime::SteadyTime nextIdleSweep_{};
};

}  // namespace ostrel::platform::data::local::dataservice::server::blob
