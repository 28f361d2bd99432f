/*
 * Finds and fetches a schema's "ds" bundle in two separate blocking steps. The first reads the
 * schema's details and splits the variant's url into artifact and file name; the caller then
 * passes those two to the second, which returns the bytes. Each step resolves the settings and
 * builds its own short-lived api object, so no state is kept between them.
 */
#include "platform/data/client/facade/ArtifactServiceBundleDownloader.h"

#include <algorithm>
#include <stdexcept>

#include "platform/data/client/facade/ArtifactApi.h"

namespace ostrel::platform::data::client::facade {

service::artifact::ArtifactFileLocation ArtifactServiceBundleDownloader::resolveArtifact(const zri::ZRI& schema,
                                                                                         DataClientExt& ext,
                                                                                         const Settings& settings) {
    const ArtifactApiImpl api(ext.asInternalSettings(settings), ext.services().artifactService);
    const auto details = api.schema(schema).get(waitTime, ext.clientExecutionContext().clock());
    const auto variant = service::artifact::dsVariant(details);
    if (!variant) throw std::invalid_argument("Can't find ds variant in schema " + schema.toString());
    auto location = service::artifact::splitVariantUrl(variant->url);
    if (!location) throw std::invalid_argument("Can't find valid zri and file in " + variant->url);
    // The name comes out of a url in the service's answer, so it is checked before any caller can
    // use it as a path.
    if (!isSingleFileName(location->fileName)) {
        throw std::invalid_argument("Artifact file name [" + location->fileName + "] in " + variant->url +
                                    " is not a single path component");
    }
    return std::move(*location);
}

base::runtime::Chunk ArtifactServiceBundleDownloader::downloadArtifact(const zri::ZRI& artifact,
                                                                       const std::string& fileName, DataClientExt& ext,
                                                                       const Settings& settings) {
    const ArtifactApiImpl api(ext.asInternalSettings(settings), ext.services().artifactService);
    const auto body = api.artifactFile(artifact, fileName).get(waitTime, ext.clientExecutionContext().clock());
    // The answer is strict: the body is whole in memory once the future has completed.
    return body->readAll();
}

bool ArtifactServiceBundleDownloader::isSingleFileName(std::string_view name) {
    // These need their own test: an empty name has no character to reject, and the dots in "." and
    // ".." are allowed characters.
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below
        // 0x20; the cast keeps such names valid.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f;
    });
}

}  // namespace ostrel::platform::data::client::facade
