#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/runtime/Source.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/service/artifact/ArtifactService.h"
#include "platform/data/local/dataservice/tools/utils/AnsiColorString.h"
#include "zri/ZRI.h"

// The schema bundles of a copy: the "ds" artifact file of every schema that the source catalog's layers use, written
// into the local artifact folder (where the local artifact and schema APIs read them).
namespace ostrel::platform::data::local::dataservice::tools::copy {
class CopyCommand;
}

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// What downloadSchemaBundles uses of the copy command. The copy command context provides it (or an adapter over it).
class SchemaBundlesContext {
public:
    using Step = std::function<void()>;

    virtual ~SchemaBundlesContext() = default;

    // The source catalog's configuration, read through the query API (waiting at most 5 minutes).
    virtual client::model::CatalogConfiguration schemaSourceConfiguration() = 0;
    // The artifact and file name of a schema's "ds" variant (ArtifactServiceBundleDownloader::resolveArtifact with
    // the command's data client and settings).
    virtual client::service::artifact::ArtifactFileLocation resolveArtifact(const zri::ZRI& schema) = 0;
    // The whole content of an artifact file (ArtifactServiceBundleDownloader::downloadArtifact).
    virtual base::runtime::Chunk downloadArtifact(const zri::ZRI& artifact, const std::string& fileName) = 0;
    // The local directory followed by "artifacts".
    virtual std::filesystem::path localArtifactsDirectory() = 0;
    // Opens a progress bar with `label` and `max`, runs `body` with its step, then sets the maximum to the bar's
    // count and closes it; a failure of `body` closes the bar and is rethrown.
    virtual void withProgressBar(const utils::AnsiColorString& label, std::optional<std::int64_t> max,
                                 const std::function<void(const Step& step)>& body) = 0;
};

// Label of the progress bar of downloadSchemaBundles.
inline constexpr std::string_view CopyingSchemaBundles = "Copying schema bundles";

// For each layer's schema, in configuration order (not de-duplicated): resolves its artifact, computes the local
// file (localArtifactFile) and, unless a file exists there, downloads it and writes it whole (written to a temporary
// file beside it and renamed into place, so a failure never leaves a partial bundle that a later run would keep).
// One progress step per entry. The first failure is thrown; files written before it stay.
void downloadSchemaBundles(SchemaBundlesContext& context);
// The same over the copy command: its query API, data client, settings, artifact folder and progress bars.
void downloadSchemaBundles(CopyCommand& command);

// The location of file `fileName` of the artifact `artifactName` below `localArtifactsDirectory`: one directory
// level per dot-separated part of the group id, then the artifact id, the version, the file name; the directories
// are created on every call. A resource that is not group:artifact:version fails with std::invalid_argument
// "Invalid schema ZRI: " + the name's text. Every piece must be one safe path component (not "", ".", ".." and
// without "/", "\", ":"), and the resolved location must stay inside the artifacts folder, else
// server::artifact::UnsafeArtifactLocationException (a std::invalid_argument).
std::filesystem::path localArtifactFile(const std::filesystem::path& localArtifactsDirectory,
                                        const zri::ZRI& artifactName, std::string_view fileName);

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
