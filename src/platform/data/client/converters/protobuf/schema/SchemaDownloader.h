#pragma once

#include <chrono>
#include <string>

#include "base/runtime/Clock.h"
#include "base/runtime/Runtime.h"
#include "base/runtime/Source.h"
#include "platform/data/client/facade/ArtifactApi.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/Layer.h"
#include "platform/data/client/service/artifact/ArtifactService.h"
#include "platform/data/client/settings/Settings.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::converters::protobuf::schema {

// Fetches the schema bundle of a catalog layer: the layer's schema resource name from the catalog configuration,
// the schema record from the artifact service, its "ds" variant, the bundle file of that variant. Nothing is cached
// here and nothing is written to disk. Failures are std::invalid_argument with the texts below, the artifact
// service's errors, or base::runtime::TimeoutException when a remote step takes longer than `waitTime`.
class SchemaDownloader {
public:
    // The longest wait for each remote step (the schema record, the file).
    static constexpr std::chrono::minutes waitTime{4};

    // The bundle bytes of layer `layerId` of `catalog`, through the data client of `runtime`; the waits run on the
    // runtime's clock.
    static base::runtime::Chunk download(const zri::ZRI& catalog, const std::string& layerId, const Settings& settings,
                                         base::runtime::Runtime& runtime);
    // As above, through the given data client (its catalog configuration cache and artifact service).
    static base::runtime::Chunk download(const zri::ZRI& catalog, const std::string& layerId, const Settings& settings,
                                         facade::DataClientExt& ext);

    // The layer's schema: "Could not find layer <id>", or "Data cannot be decoded because no schema is present for
    // layer <id>" (for encoding too).
    static model::LayerSchema getLayerSchema(const model::CatalogConfiguration& configuration,
                                             const std::string& layerId);

    // The artifact and file of the schema's "ds" variant: "Artifact with schema ds variant not found", or "Could not
    // find valid zri and file in <url>" for a url that is not four segments.
    static service::artifact::ArtifactFileLocation getLayerDSSchema(const facade::ArtifactApiImpl& artifactApi,
                                                                    const model::LayerSchema& layerSchema,
                                                                    base::runtime::Clock& clock);

    // The file's bytes, after validateArtifactZri.
    static base::runtime::Chunk download(const facade::ArtifactApiImpl& artifactApi, const zri::ZRI& artifact,
                                         const std::string& fileName, base::runtime::Clock& clock);

    // The artifact's resource must be "<groupId>:<artifactId>:<version>" with a version number (digits, or "*") in
    // its version: else "Schema artifact <zri> doesn't follow expected format <groupId>:<artifactId>:<version>".
    static void validateArtifactZri(const zri::ZRI& artifact);
};

}  // namespace ostrel::platform::data::client::converters::protobuf::schema
