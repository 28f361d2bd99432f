#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/data/local/common/db/Database.h"

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::local::dataservice::db::blob {

// (layer id, data handle, bytes): one element of a batch write.
using BlobTriple = std::tuple<std::string, std::string, common::db::Bytes>;

// Whole blobs by layer id and data handle in the durable volume (BLOB_DURABLE_VOLUME). A stored blob is never
// replaced: a second write of the same layer and handle answers false and leaves the first bytes.
class BlobApi {
public:
    explicit BlobApi(CatalogDatabase& database) : database_(database) {}

    bool exists(const std::string& layer, const std::string& handle);
    std::optional<common::db::Bytes> getOption(const std::string& layer, const std::string& handle);
    // "None.get" (not found) for a missing blob.
    common::db::Bytes get(const std::string& layer, const std::string& handle);
    // True when stored, false when the blob existed; a layer the catalog lacks fails with DatabaseException.
    bool put(const std::string& layer, const std::string& handle, const common::db::Bytes& bytes);
    // One answer per triple, in one transaction: any failure stores none of them.
    std::vector<bool> put(const std::vector<BlobTriple>& blobs);
    bool remove(const std::string& layer, const std::string& handle);

    // The store's one way of deleting durable blobs: every row that holds bytes of the blobs of `layer` with these
    // handles goes, inside the caller's transaction; the number of blobs deleted.
    static std::int32_t removeBlobs(common::db::Connection& connection, const std::string& layer,
                                    const std::vector<std::string>& handles);

    // One plain insert; after a failed insert, false when the row exists, else the insert's failure. The bytes must
    // outlive the action.
    common::db::Action<bool> putAction(const std::string& layer, const std::string& handle,
                                       const common::db::Bytes& bytes) const;

private:
    CatalogDatabase& database_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
