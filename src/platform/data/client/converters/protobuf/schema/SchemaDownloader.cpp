/*
 * Finds and fetches the schema bundle of a layer in a chain of steps, each feeding the next. The
 * catalog configuration gives the layer's schema, the artifact service gives the record of that
 * schema, the record's ds variant gives an artifact and file name, and these give the bytes. The
 * calls block, and a failure in one step ends the chain with an exception. The functions keep no
 * state between calls apart from the logger.
 */
#include "platform/data/client/converters/protobuf/schema/SchemaDownloader.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/log/Log.h"
#include "base/text/Text.h"
#include "platform/data/client/facade/DataClientExt.h"

namespace ostrel::platform::data::client::converters::protobuf::schema {

namespace {

const base::log::Logger& logger() {
    static const base::log::Logger log = base::log::getLogger("SchemaDownloader");
    return log;
}

// The pieces of `text` between the separators, empty pieces at the end dropped.
std::vector<std::string> splitDroppingTrailingEmpty(std::string_view text, char separator) {
    // Trailing empty pieces must not count in the format check: "g:a:" is left with two pieces and
    // is refused for lack of a version.
    auto pieces = base::text::split(text, separator);
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

}  // namespace

base::runtime::Chunk SchemaDownloader::download(const zri::ZRI& catalog, const std::string& layerId,
                                                const Settings& settings, base::runtime::Runtime& runtime) {
    return download(catalog, layerId, settings, facade::DataClientExt::get(runtime));
}

base::runtime::Chunk SchemaDownloader::download(const zri::ZRI& catalog, const std::string& layerId,
                                                const Settings& settings, facade::DataClientExt& ext) {
    auto& clock = ext.clientExecutionContext().clock();
    const auto internal = ext.asInternalSettings(settings);
    // The configuration is fetched with the caller's settings, while the artifact calls below use
    // the internal settings derived from them.
    const auto layerSchema = getLayerSchema(ext.fetchCatalogConfiguration(catalog, settings), layerId);
    const facade::ArtifactApiImpl artifactApi(internal, ext.services().artifactService);
    const auto location = getLayerDSSchema(artifactApi, layerSchema, clock);
    return download(artifactApi, location.zri, location.fileName, clock);
}

model::LayerSchema SchemaDownloader::getLayerSchema(const model::CatalogConfiguration& configuration,
                                                    const std::string& layerId) {
    const auto& layers = configuration.layers;
    const auto layer =
        std::find_if(layers.begin(), layers.end(), [&](const model::Layer& l) { return l.id == layerId; });
    if (layer == layers.end()) throw std::invalid_argument("Could not find layer " + layerId);
    if (!layer->schema) {
        throw std::invalid_argument("Data cannot be decoded because no schema is present for layer " + layerId);
    }
    // Returned by value, so the result does not depend on how long the configuration passed in
    // lives.
    return *layer->schema;
}

service::artifact::ArtifactFileLocation SchemaDownloader::getLayerDSSchema(const facade::ArtifactApiImpl& artifactApi,
                                                                           const model::LayerSchema& layerSchema,
                                                                           base::runtime::Clock& clock) {
    // The limit applies to this wait alone; the file download has its own, so the two together can
    // block for up to eight minutes.
    const auto details = artifactApi.schema(layerSchema.zri).get(waitTime, clock);
    const auto variant = service::artifact::dsVariant(details);
    if (!variant) throw std::invalid_argument("Artifact with schema ds variant not found");
    auto location = service::artifact::splitVariantUrl(variant->url);
    if (!location) throw std::invalid_argument("Could not find valid zri and file in " + variant->url);
    return std::move(*location);
}

base::runtime::Chunk SchemaDownloader::download(const facade::ArtifactApiImpl& artifactApi, const zri::ZRI& artifact,
                                                const std::string& fileName, base::runtime::Clock& clock) {
    logger()->info("Downloading artifact {}/{}", artifact.toString(), fileName);
    // Checked before the request, so a malformed artifact name fails without a call to the
    // service.
    validateArtifactZri(artifact);
    // The answer is strict: its whole body is in memory once the future completes, so reading it never stalls.
    const auto body = artifactApi.artifactFile(artifact, fileName).get(waitTime, clock);
    return body->readAll();
}

void SchemaDownloader::validateArtifactZri(const zri::ZRI& artifact) {
    const auto pieces = splitDroppingTrailingEmpty(artifact.resource(), ':');
    const auto hasVersionNumber = [&] {
        const auto& version = pieces[2];
        return std::any_of(version.begin(), version.end(), [](char c) { return c == '*' || (c >= '0' && c <= '9'); });
    };
    // The size test must come first, because hasVersionNumber reads pieces[2]. One digit or "*"
    // anywhere in the version is enough: "g:a:v2" passes and "g:a:latest" is refused.
    if (pieces.size() != 3 || !hasVersionNumber()) {
        throw std::invalid_argument("Schema artifact " + artifact.toString() +
                                    " doesn't follow expected format <groupId>:<artifactId>:<version>");
    }
}

}  // namespace ostrel::platform::data::client::converters::protobuf::schema
