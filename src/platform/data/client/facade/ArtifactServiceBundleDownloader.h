#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/runtime/Source.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/service/artifact/ArtifactService.h"
#include "platform/data/client/settings/Settings.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::facade {

// The schema bundles of the catalog copy tool: a schema's "ds" artifact file, resolved and downloaded whole through
// the data client's artifact service. Both calls block; each wait is bounded by `waitTime` on the data client's
// clock (base::runtime::TimeoutException beyond it).
class ArtifactServiceBundleDownloader {
public:
    static constexpr std::chrono::minutes waitTime{5};

    // The artifact and file name of the schema's "ds" variant. Failures (std::invalid_argument): "Can't find ds
    // variant in schema <zri>"; "Can't find valid zri and file in <url>" for a url that is not four segments;
    // "Artifact file name [<name>] in <url> is not a single path component" for a file name the copy tool could not
    // write safely into its artifact folder (see isSingleFileName).
    static service::artifact::ArtifactFileLocation resolveArtifact(const zri::ZRI& schema, DataClientExt& ext,
                                                                   const Settings& settings);

    // The whole content of the artifact's file.
    static base::runtime::Chunk downloadArtifact(const zri::ZRI& artifact, const std::string& fileName,
                                                 DataClientExt& ext, const Settings& settings);

    // One plain path component: not empty, neither "." nor "..", and without "/", "\", ":" or a control character.
    static bool isSingleFileName(std::string_view name);
};

}  // namespace ostrel::platform::data::client::facade
