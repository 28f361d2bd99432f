#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <vector>

#include "base/runtime/Clock.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByKeyApi.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApi.h"

namespace ostrel::platform::data::local::dataservice::server::blob::v2 {

// The object API by key over the catalog mount. The state of each multipart upload (pending, completed,
// cancelled) lives in memory under (catalog id, layer id, token); its transitions are atomic: a completion or a
// cancellation holds the upload exclusively around its store call, a part upload holds it shared, so parts of one
// upload run side by side while no completion or cancellation can interleave with them. A finished upload's entry
// goes `retention` after it finished; its token is then unknown (404). A pending upload that no request has used for
// `uploadExpiry` is cancelled (its stored parts dropped) and forgotten.
class ByKeyApiImpl final : public ByKeyApi {
public:
    // Copies of larger sources go through the store's multipart upload in parts of this size.
    static constexpr std::int64_t CopyMaxPartSize = 10 * 1024 * 1024;

    explicit ByKeyApiImpl(std::shared_ptr<db::CatalogMount> mount,
                          std::chrono::milliseconds retention = std::chrono::hours(1),
                          std::shared_ptr<base::runtime::Clock> clock = base::runtime::Clock::system(),
                          std::chrono::milliseconds uploadExpiry = std::chrono::hours(24));

    enum class MultiPartUploadStatus { Pending, Completed, Cancelled };
    static const char* name(MultiPartUploadStatus status);

    void cancelMultipartUploadByKey(const std::string& catalogId, const std::string& layerId,
                                    const std::string& multipartToken) override;
    void completeMultipartUploadByKey(const std::string& catalogId, const std::string& layerId,
                                      const std::string& multipartToken,
                                      const MultipartCompletePayload& parts) override;
    void deleteBlobByKey(const std::string& catalogId, const std::string& layerId, const std::string& key) override;
    ObjectContent getBlobByKey(const std::string& catalogId, const std::string& layerId, const std::string& key,
                               const std::optional<std::string>& range) override;
    ObjectHeaders getBlobMetadataByKey(const std::string& catalogId, const std::string& layerId,
                                       const std::string& key) override;
    MultipartKeyUploadStatus getMultipartUploadStatusByKey(const std::string& catalogId, const std::string& layerId,
                                                           const std::string& multipartToken) override;
    KeysListResponse listKeys(const std::string& catalogId, const std::string& layerId,
                              const std::optional<std::string>& parent, const std::optional<std::string>& pageToken,
                              std::optional<std::int32_t> limit, std::optional<bool> deep) override;
    void putBlobByKey(const std::string& catalogId, const std::string& layerId, const std::string& key,
                      const std::optional<std::string>& source, const std::optional<std::string>& contentType,
                      const std::optional<std::string>& contentEncoding, const BodyReader& body) override;
    MultipartInitResponse startMultipartUploadByKey(const std::string& catalogId, const std::string& layerId,
                                                    const std::string& key,
                                                    const MultipartUploadByKeyMetadata& metadata) override;
    PartId uploadPartByKey(const std::string& catalogId, const std::string& layerId, const std::string& multipartToken,
                           std::int32_t partNumber, const std::optional<std::string>& source,
                           const std::optional<std::string>& range, const BodyReader& body) override;

    // The number of upload entries held (after dropping the expired ones).
    std::size_t uploadEntries();

    // The object stores of one catalog, opened for one operation.
    struct Store;

private:
    struct Upload {
        std::shared_mutex lock;
        MultiPartUploadStatus state = MultiPartUploadStatus::Pending;
        db::objectstore::BlobByKeyApi::MultiPartUploadImpl handle;
        base::runtime::SteadyTime lastUsed;  // guarded by uploadsMutex_
    };
    using UploadKey = std::tuple<std::string, std::string, std::string>;

    // Opens the catalog and requires an objectstore layer.
    std::unique_ptr<Store> mountAndCheckLayer(const std::string& catalogId, const std::string& layerId);
    std::shared_ptr<Upload> upload(const UploadKey& key);
    void finished(const UploadKey& key);
    // Under uploadsMutex_: drops the expired finished entries and moves the abandoned ones to `abandoned_`.
    void evictExpired();
    // Not under uploadsMutex_: drops the stored parts of the abandoned uploads.
    void dropAbandoned();

    std::shared_ptr<db::CatalogMount> mount_;
    std::chrono::milliseconds retention_;
    std::shared_ptr<base::runtime::Clock> clock_;
    std::chrono::milliseconds uploadExpiry_;

    std::mutex uploadsMutex_;
    std::map<UploadKey, std::shared_ptr<Upload>> uploads_;
    std::deque<std::pair<base::runtime::SteadyTime, UploadKey>> finished_;  // in order of expiry
    base::runtime::SteadyTime nextIdleSweep_{};
    std::vector<std::pair<UploadKey, std::shared_ptr<Upload>>> abandoned_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::blob::v2
