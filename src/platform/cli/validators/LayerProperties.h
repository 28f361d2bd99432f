#pragma once

#include <boost/describe.hpp>

#include "base/text/EnumText.h"

namespace ostrel::platform::cli {

// The layer property keys; the text of each constant is its key.
BOOST_DEFINE_ENUM_CLASS(LayerProperties, ID, NAME, SUMMARY, DESCRIPTION, LAYER_TYPE, PARTITIONING, PARTITIONING_SCHEMA,
                        VOLUME, VOLUME_TYPE, CONTENT_TYPE, CONTENT_ENCODING, SCHEMA, TAGS, BILLING_TAGS, COVERAGE,
                        ADMIN_AREAS, CREATED, STREAM_PROPERTIES, VOLATILE_PROPERTIES, INTERACTIVE_MAP_PROPERTIES,
                        MAX_MEMORY_POLICY, TTL, DATA_OUT, DATA_IN, DATA_OUT_THROUGHPUT_KBPS, DATA_IN_THROUGHPUT_KBPS,
                        PARALLELIZATION, DATA_REDUNDANCY, STORAGE_CAPACITY_MB, DIGEST, INDEX_PROPERTIES,
                        INDEX_DEFINITIONS, OBJECT_STORE_PROPERTIES, SEARCHABLE_PROPERTIES, VERSIONED_LAYER_EXTENSION,
                        EXT_LAYER_ID, EXT_CATALOG_ZRI, EXT_BASE_VERSION, VERSIONED_LAYER_PROPERTIES, CRC)
constexpr auto enumWireTexts(LayerProperties) {
    using P = LayerProperties;
    return base::text::wireTexts<P>({{P::ID, "id"},
                                     {P::NAME, "name"},
                                     {P::SUMMARY, "summary"},
                                     {P::DESCRIPTION, "description"},
                                     {P::LAYER_TYPE, "layerType"},
                                     {P::PARTITIONING, "partitioning"},
                                     {P::PARTITIONING_SCHEMA, "partitioningScheme"},
                                     {P::VOLUME, "volume"},
                                     {P::VOLUME_TYPE, "volumeType"},
                                     {P::CONTENT_TYPE, "contentType"},
                                     {P::CONTENT_ENCODING, "contentEncoding"},
                                     {P::SCHEMA, "schema"},
                                     {P::TAGS, "tags"},
                                     {P::BILLING_TAGS, "billingTags"},
                                     {P::COVERAGE, "coverage"},
                                     {P::ADMIN_AREAS, "adminAreas"},
                                     {P::CREATED, "created"},
                                     {P::STREAM_PROPERTIES, "streamProperties"},
                                     {P::VOLATILE_PROPERTIES, "volatileProperties"},
                                     {P::INTERACTIVE_MAP_PROPERTIES, "interactiveMapProperties"},
                                     {P::MAX_MEMORY_POLICY, "maxMemoryPolicy"},
                                     {P::TTL, "ttl"},
                                     {P::DATA_OUT, "dataOut"},
                                     {P::DATA_IN, "dataIn"},
                                     {P::DATA_OUT_THROUGHPUT_KBPS, "dataOutThroughputKbps"},
                                     {P::DATA_IN_THROUGHPUT_KBPS, "dataInThroughputKbps"},
                                     {P::PARALLELIZATION, "parallelization"},
                                     {P::DATA_REDUNDANCY, "dataRedundancy"},
                                     {P::STORAGE_CAPACITY_MB, "storageCapacityMb"},
                                     {P::DIGEST, "digest"},
                                     {P::INDEX_PROPERTIES, "indexProperties"},
                                     {P::INDEX_DEFINITIONS, "indexDefinitions"},
                                     {P::OBJECT_STORE_PROPERTIES, "objectStoreProperties"},
                                     {P::SEARCHABLE_PROPERTIES, "searchableProperties"},
                                     {P::VERSIONED_LAYER_EXTENSION, "extends"},
                                     {P::EXT_LAYER_ID, "layerId"},
                                     {P::EXT_CATALOG_ZRI, "catalogZri"},
                                     {P::EXT_BASE_VERSION, "baseVersion"},
                                     {P::VERSIONED_LAYER_PROPERTIES, "versionedLayerProperties"},
                                     {P::CRC, "crc"}});
}

}  // namespace ostrel::platform::cli
