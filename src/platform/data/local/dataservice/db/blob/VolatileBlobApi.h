#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime/Source.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

// Blobs of volatile layers: one value in BLOB_VOLATILE_VOLUME, or, beyond one piece, a run of pieces named in
// BLOB_VOLATILE_VOLUME_RUN (a blob is in one of the two, never both). A write replaces the stored blob.
class VolatileBlobApi : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    bool exists(const std::string& layer, const std::string& handle);
    std::optional<common::db::Bytes> getOption(const std::string& layer, const std::string& handle);
    // "None.get" (not found) for a missing blob.
    common::db::Bytes get(const std::string& layer, const std::string& handle);
    // The blob's length and its bytes in chunks of at most PieceBytes, read as they are pulled (as BlobApi::open);
    // nothing when there is none. The source reads the blob stored when it was opened, though it is replaced or
    // removed meanwhile (its pieces are kept for it; a blob that an earlier build kept in one value larger than a
    // piece ends the source with a failure then).
    std::optional<std::pair<std::uint64_t, base::runtime::SourcePtr>> open(const std::string& layer,
                                                                           const std::string& handle);
    // Replaces the blob, in one transaction: a blob of at most a piece with one value, its bytes written in place
    // (held once: by the caller), a larger one with the run its pieces are stored in first.
    void put(const std::string& layer, const std::string& handle, const common::db::Bytes& bytes);
    // The same with the bytes the writer received: the writer's run becomes the blob's (a failure deletes it).
    void put(const std::string& layer, const std::string& handle, PieceWriter& writer);
    // All in one transaction; a later triple of the same layer and handle wins.
    void put(const std::vector<BlobTriple>& blobs);
    bool remove(const std::string& layer, const std::string& handle);

    // Deletes the blobs of `layer` whose handles `handlesIn` (" IN (...)" of one parameter) selects with `handles`
    // bound, wherever they are kept, inside the caller's transaction; the number of blobs deleted.
    static std::int32_t removeBlobs(common::db::Connection& connection, const std::string& layer,
                                    const std::string& handlesIn, const common::db::Value& handles);
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
