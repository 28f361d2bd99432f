#pragma once

#include <variant>

#include "platform/data/client/blobstore/durable/DurableWriteVolume.h"
#include "platform/data/client/blobstore/objectstore/ObjectStoreReadVolume.h"
#include "platform/data/client/blobstore/objectstore/ObjectStoreWriteVolume.h"
#include "platform/data/client/blobstore/volatil/VolatileVolumes.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/Layer.h"

namespace ostrel::platform::data::client::blobstore {

struct DurableReadVolumeConfiguration {
    zri::ZRI zri;
    std::string catalogId;
    std::string layerId;
    bool useCompression = false;
    bool operator==(const DurableReadVolumeConfiguration&) const = default;
};

using ReadVolumeConfiguration =
    std::variant<DurableReadVolumeConfiguration, objectstore::ObjectStoreReadVolumeConfiguration,
                 volatil::VolatileReadVolumeConfiguration>;
using WriteVolumeConfiguration =
    std::variant<durable::DurableWriteVolumeConfiguration, objectstore::ObjectStoreWriteVolumeConfiguration,
                 volatil::VolatileWriteVolumeConfiguration>;

// The volume of a layer, by its volume kind and layer type: an object-store layer on a durable volume reads and writes
// the object store; any other durable layer blob v1; a volatile layer the volatile blobs, whatever its type.
namespace VolumeConfiguration {
ReadVolumeConfiguration forRead(const zri::ZRI& zri, const model::Layer& layer);
WriteVolumeConfiguration forWrite(const zri::ZRI& zri, const model::Layer& layer,
                                  const model::CatalogConfiguration& catalogConfiguration);
}  // namespace VolumeConfiguration

}  // namespace ostrel::platform::data::client::blobstore
