#pragma once

#include <string>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::module {

// The object rows of objectstore layers.
class BlobByKeyModule : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    // METADATA_OBJECT: LAYER, KEY, BLOB_ID, CONTENT_TYPE, CONTENT_ENCODING, LAST_MODIFIED (milliseconds since
    // 1970), SIZE, keyed by (LAYER, KEY).
    struct ObjectTable {
        static constexpr const char* name = "METADATA_OBJECT";
        static constexpr const char* columns =
            "\"LAYER\", \"KEY\", \"BLOB_ID\", \"CONTENT_TYPE\", \"CONTENT_ENCODING\", \"LAST_MODIFIED\", \"SIZE\"";
        static constexpr const char* pk = "PK_METADATA_OBJECT";
        static constexpr const char* fk_layer = "FK_METADATA_OBJECT_LAYER";
    };

    // Removes the layer's object rows.
    common::db::Action<void> deleteObjectMetadata(const std::string& layerId) const;
};

}  // namespace ostrel::platform::data::local::dataservice::db::module
