#pragma once

#include <string>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::module {

// The stored parts of the objects of objectstore layers.
class BlobByIdModule : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    // DURABLE_VOLUME_PART: LAYER, ID, PART_NUMBER, PART_DATA, keyed by (LAYER, ID, PART_NUMBER).
    struct DurableVolumePartTable {
        static constexpr const char* name = "DURABLE_VOLUME_PART";
        static constexpr const char* pk = "PK_DURABLE_VOLUME_PART";
        static constexpr const char* fk_layer = "FK_DURABLE_VOLUME_PART_LAYER";
    };

    // Retires the layer's object parts in the caller's write (blob::RetiredRows): they outlive the layer's row until a
    // collection deletes them, so the write must not enforce their foreign key (common::db::UncheckedForeignKeys).
    common::db::Action<void> deleteDurableVolumePart(const std::string& layerId) const;
};

}  // namespace ostrel::platform::data::local::dataservice::db::module
