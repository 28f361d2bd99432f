#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

// Whole blobs of volatile layers in BLOB_VOLATILE_VOLUME: a write replaces the stored blob.
class VolatileBlobApi : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    bool exists(const std::string& layer, const std::string& handle);
    std::optional<common::db::Bytes> getOption(const std::string& layer, const std::string& handle);
    // "None.get" (not found) for a missing blob.
    common::db::Bytes get(const std::string& layer, const std::string& handle);
    // One insert-or-replace, its bytes written in place (held once: by the caller), in one transaction.
    void put(const std::string& layer, const std::string& handle, const common::db::Bytes& bytes);
    // All in one transaction; a later triple of the same layer and handle wins.
    void put(const std::vector<BlobTriple>& blobs);
    // One delete statement.
    bool remove(const std::string& layer, const std::string& handle);
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
