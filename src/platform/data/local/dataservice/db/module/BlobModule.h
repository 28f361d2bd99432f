#pragma once

#include <string>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::module {

// The blob tables of versioned, stream, index and volatile layers.
class BlobModule : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    // The shape shared by both volumes: LAYER, HANDLE, DATA, keyed by (LAYER, HANDLE), LAYER referring to a layer.
    // A blob too large for one value is kept as runs of pieces instead, named in `runs` (LAYER, HANDLE, ORDINAL,
    // RUN, SIZE).
    struct AbstractVolumeTable {
        std::string name;
        std::string runs;
        static constexpr const char* layer = "LAYER";
        static constexpr const char* handle = "HANDLE";
        static constexpr const char* data = "DATA";
        std::string pk() const { return "PK_" + name; }
        std::string fk_layer() const { return "FK_" + name + "_LAYER"; }
    };
    struct DurableVolumeTable : AbstractVolumeTable {};
    struct VolatileVolumeTable : AbstractVolumeTable {};

    static const DurableVolumeTable& durableVolumeTable();
    static const VolatileVolumeTable& volatileVolumeTable();

    // Removes the layer's durable blobs.
    common::db::Action<void> deleteDurableVolume(const std::string& layerId) const;
    // Removes the layer's volatile blobs, with their pieces.
    common::db::Action<void> deleteVolatileVolume(const std::string& layerId) const;
};

}  // namespace ostrel::platform::data::local::dataservice::db::module
