#pragma once

#include <string>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::module {

// The stored messages of stream layers.
class StreamModule : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    // STREAM_PARTITION: the message columns in record order, then OFFSET, which the database assigns.
    struct StreamPartitionTable {
        static constexpr const char* name = "STREAM_PARTITION";
        static constexpr const char* insertColumns =
            "\"LAYER\", \"PARTITION\", \"CHECKSUM\", \"SIZE\", \"COMPRESSED_SIZE\", \"DATA\", \"HANDLE\", "
            "\"TIMESTAMP\"";
        static constexpr const char* fkLayer = "FK_STREAM_PARTITION_LAYER";
        static constexpr const char* layerOffsetIndex = "IDX_STREAM_PARTITION_LAYER_OFFSET";
    };

    // Removes the layer's stream messages.
    common::db::Action<void> deleteStreamVolume(const std::string& layerId) const;
};

}  // namespace ostrel::platform::data::local::dataservice::db::module
