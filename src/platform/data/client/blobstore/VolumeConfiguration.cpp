/*
 * Turns a layer's settings into the configuration that a read or write volume is built from. Both
 * functions choose a variant alternative the same way, so a layer is written to the kind of store
 * it is later read from; a change to one choice must be made in the other.
 */
#include "platform/data/client/blobstore/VolumeConfiguration.h"

namespace ostrel::platform::data::client::blobstore {

namespace {
bool isObjectStore(const model::Layer& layer) {
    return layer.layerType.layerType() == model::LayerTypeName::ObjectStore;
}
std::optional<std::string> digestName(const model::Layer& layer) {
    return layer.digest ? std::optional<std::string>(layer.digest->name) : std::nullopt;
}
std::optional<std::string> crcName(const model::Layer& layer) {
    return layer.crc ? std::optional<std::string>(layer.crc->name) : std::nullopt;
}
}  // namespace

ReadVolumeConfiguration VolumeConfiguration::forRead(const zri::ZRI& zri, const model::Layer& layer) {
    // Presence alone decides: a layer with a content encoding set counts as compressed, whichever
    // encoding it names.
    const bool useCompression = layer.contentEncoding.has_value();
    if (layer.volume.volumeType() == model::VolumeType::Volatile) {
        return volatil::VolatileReadVolumeConfiguration{zri, zri.resource(), layer.id, useCompression};
    }
    // Tested after the volatile case because it looks at the layer type alone; asked first, it
    // would claim a volatile layer of object-store type.
    if (isObjectStore(layer)) return objectstore::ObjectStoreReadVolumeConfiguration{zri, zri.resource(), layer.id};
    return DurableReadVolumeConfiguration{zri, zri.resource(), layer.id, useCompression};
}

WriteVolumeConfiguration VolumeConfiguration::forWrite(const zri::ZRI& zri, const model::Layer& layer,
                                                       const model::CatalogConfiguration& catalogConfiguration) {
    const bool useCompression = layer.contentEncoding.has_value();
    if (layer.volume.volumeType() == model::VolumeType::Volatile) {
        return volatil::VolatileWriteVolumeConfiguration{
            zri, zri.resource(), layer.id, layer.contentType, useCompression, digestName(layer), crcName(layer)};
    }
    // Regions come from the catalog, not the layer, and go to the object-store and durable
    // configurations; the volatile one takes none.
    const auto& regions = catalogConfiguration.replication.regions;
    if (isObjectStore(layer)) {
        return objectstore::ObjectStoreWriteVolumeConfiguration{zri, zri.resource(), layer.id, regions};
    }
    return durable::DurableWriteVolumeConfiguration{
        zri, zri.resource(), layer.id, layer.contentType, useCompression, digestName(layer), crcName(layer), regions};
}

}  // namespace ostrel::platform::data::client::blobstore
