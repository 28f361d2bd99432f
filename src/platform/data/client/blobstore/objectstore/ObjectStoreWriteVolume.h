#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/client/blobstore/BlobstoreClientExt.h"
#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/service/blobstore/ObjectStoreService.h"
#include "platform/data/client/settings/Settings.h"
#include "platform/data/client/utils/SingleMultiDataStage.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::blobstore::objectstore {

struct ObjectStoreWriteVolumeConfiguration {
    zri::ZRI zri;
    std::string catalogId;
    std::string layerId;
    std::set<model::Region> regions;
    bool operator==(const ObjectStoreWriteVolumeConfiguration&) const = default;
};

// Writes, copies and deletes the objects of an object-store layer through blob v2. A put goes in one request below
// the multipart threshold T, else in parts of the upload buffer size (index p = k + 1 owns part numbers 2p+1 and
// 2p+2); a copy is one server-side copy up to T bytes, else ranged part copies of T bytes (of the buffer size when T is
// 0), at most 10 at once, completed in part-number order.
class ObjectStoreWriteVolume final : public WriteBlobstore {
public:
    static constexpr std::int32_t MaxNumberOfParts = 10000;
    static constexpr std::size_t CopyParallelism = 10;

    ObjectStoreWriteVolume(ObjectStoreWriteVolumeConfiguration config, std::optional<Timeouts> timeouts,
                           std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                           std::shared_ptr<service::blobstore::ObjectStoreService> service);

    base::runtime::Future<base::runtime::Unit> putObjectStoreBlob(const std::string& key, base::runtime::SourcePtr data,
                                                                  const std::optional<std::string>& contentType,
                                                                  bool gzip);
    base::runtime::Future<base::runtime::Unit> copyObjectStoreBlob(const std::string& key,
                                                                   const std::string& sourceKey);
    base::runtime::Future<base::runtime::Unit> deleteObjectStoreBlob(const std::string& key);
    // Not offered by this volume: fails with "This api is not implemented for given layer: <layer id>".
    base::runtime::Future<BlobMetadata> putBlob(const std::string& dataHandle, base::runtime::SourcePtr data,
                                                bool applyCompression) override;
    // Object-store layers carry no digest or CRC algorithm.
    const std::optional<std::string>& digest() const override;
    const std::optional<std::string>& crc() const override;

    // The content type a request sends: `contentType` when it is a valid HTTP content type, else
    // "application/octet-stream".
    static std::string contentTypeOrDefault(const std::optional<std::string>& contentType);

    // Consecutive inclusive ranges of `segment` bytes (the last one shorter) covering 0 to `total` - 1; a segment
    // below 1 is refused with std::invalid_argument, so the split always ends.
    static std::vector<std::pair<std::int64_t, std::int64_t>> copyRangeSplitBy(std::int64_t total,
                                                                               std::int64_t segment);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace ostrel::platform::data::client::blobstore::objectstore
