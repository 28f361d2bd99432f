#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/data/client/blobstore/BlobstoreClientExt.h"
#include "platform/data/client/model/ObjectStoreRecords.h"
#include "platform/data/client/service/blobstore/ObjectStoreService.h"
#include "platform/data/client/utils/PullSource.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::blobstore::objectstore {

struct ObjectStoreReadVolumeConfiguration {
    zri::ZRI zri;
    std::string catalogId;
    std::string layerId;
    bool operator==(const ObjectStoreReadVolumeConfiguration&) const = default;
};

// A pull stream of listing entries; failures of a page arrive after the items of all earlier pages.
using ObjectStoreListSource = PullSource<model::ObjectStoreListItem>;

// Reads the objects of an object-store layer: bytes (gunzipped when the first two chunks start with the gzip magic),
// metadata, and listings that follow the pages with one page of look-ahead.
class ObjectStoreReadVolume final : public ReadBlobstore {
public:
    ObjectStoreReadVolume(ObjectStoreReadVolumeConfiguration config,
                          std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                          std::shared_ptr<service::blobstore::ObjectStoreService> service);

    base::runtime::Future<Blob> getBlob(const std::string& key, const model::ByteRange& range,
                                        bool applyDecompression) override;
    base::runtime::Future<model::ObjectMetadata> getMetadata(const std::string& key);
    // The first page is asked for at once, before the stream is pulled.
    std::unique_ptr<ObjectStoreListSource> list(const std::optional<std::string>& parent,
                                                std::optional<std::int32_t> limit, bool recursive);

    // Whether the first two chunks of `source` start with 1f 8b; the chunks are handed on unchanged either way.
    static base::runtime::SourcePtr sniffGzip(base::runtime::SourcePtr source, bool& gzipped);

private:
    ObjectStoreReadVolumeConfiguration config_;
    std::shared_ptr<const BlobstoreClientExt> ext_;
    std::shared_ptr<service::blobstore::ObjectStoreService> service_;
};

}  // namespace ostrel::platform::data::client::blobstore::objectstore
