/*
 * Fetches the artifact file of each schema that the source catalog's layers name and places it in
 * the local artifact folder. The work is written against SchemaBundlesContext; the overload for a
 * CopyCommand wraps the command in an adapter and runs the same loop. For each schema the loop
 * resolves the artifact, computes the local path, and downloads only when no file is there.
 * Because files appear under their final name by a rename, that existence test is enough to make a
 * repeated run continue where a failed one stopped.
 */
#include "platform/data/local/dataservice/tools/copy/impl/SchemaBundlesDownloader.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "base/crypto/SecureRandom.h"
#include "base/fs/Utf8Path.h"
#include "platform/data/client/facade/ArtifactServiceBundleDownloader.h"
#include "platform/data/client/facade/QueryApi.h"
#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactLocation.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

namespace {

namespace fs = std::filesystem;

// Writes `bytes` to a new file beside `file` and renames it into place, so that `file` is either absent or whole.
void writeWhole(const fs::path& file, const base::runtime::Chunk& bytes) {
    // For "bundle.zip" this gives a name like ".bundle.zip.k3Xw9QbT.part". Staying in the same
    // directory keeps the rename within one file system, and the random part keeps two writers of
    // the same file apart.
    const fs::path partial =
        file.parent_path() / base::fs::pathFromUtf8("." + base::fs::utf8FromPath(file.filename()) + "." +
                                                    base::crypto::randomAlphanumeric(8) + ".part");
    try {
        {
            // The inner scope closes the stream before the rename, as some platforms refuse to
            // rename an open file.
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            if (!out) throw fs::filesystem_error("Cannot write file", partial, std::make_error_code(std::errc::io_error));
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // Pushes buffered bytes out now, so that a full disk shows in the check below; an
            // error while the destructor closes the stream would go unnoticed.
            out.flush();
            if (!out) throw fs::filesystem_error("Cannot write file", partial, std::make_error_code(std::errc::io_error));
        }
        fs::rename(partial, file);
    } catch (...) {
        // The error_code overload does not throw when the file is missing or cannot be removed, so
        // the original failure is the one rethrown.
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw;
    }
}

// The copy command seen as what the download needs.
class CommandSchemaBundlesContext final : public SchemaBundlesContext {
public:
    // Keeps only a reference, so the command must outlive this object.
    explicit CommandSchemaBundlesContext(CopyCommand& command) : command_(command) {}

    client::model::CatalogConfiguration schemaSourceConfiguration() override {
        return command_.queryApi()->getConfiguration().get(CopyCommand::SourceAnswerTimeout);
    }
    client::service::artifact::ArtifactFileLocation resolveArtifact(const zri::ZRI& schema) override {
        return client::facade::ArtifactServiceBundleDownloader::resolveArtifact(schema, command_.dataClient(),
                                                                                command_.theSettings());
    }
    base::runtime::Chunk downloadArtifact(const zri::ZRI& artifact, const std::string& fileName) override {
        return client::facade::ArtifactServiceBundleDownloader::downloadArtifact(artifact, fileName,
                                                                                 command_.dataClient(),
                                                                                 command_.theSettings());
    }
    fs::path localArtifactsDirectory() override { return base::fs::pathFromUtf8(command_.localArtifactsDirectory()); }
    void withProgressBar(const utils::AnsiColorString& label, std::optional<std::int64_t> max,
                         const std::function<void(const Step& step)>& body) override {
        command_.withProgressBar(label, max, body);
    }

private:
    CopyCommand& command_;
};

}  // namespace

// Uses the server's own path function, so a bundle is written exactly where that function will
// look for it. writeWhole creates no directories and relies on this call having prepared them.
fs::path localArtifactFile(const fs::path& localArtifactsDirectory, const zri::ZRI& artifactName,
                           std::string_view fileName) {
    return server::artifact::localArtifactFile(localArtifactsDirectory, artifactName, fileName);
}

void downloadSchemaBundles(SchemaBundlesContext& context) {
    const auto configuration = context.schemaSourceConfiguration();
    // Holds one entry per layer with a schema. With three layers, two sharing a schema and one
    // without any, the bar's maximum is 2: the first entry downloads, the second finds the file
    // and only steps.
    std::vector<zri::ZRI> schemas;
    for (const auto& layer : configuration.layers) {
        if (layer.schema) schemas.push_back(layer.schema->zri);
    }
    const auto artifacts = context.localArtifactsDirectory();
    context.withProgressBar(utils::AnsiColorString(std::string(CopyingSchemaBundles)),
                            static_cast<std::int64_t>(schemas.size()), [&](const SchemaBundlesContext::Step& step) {
                                for (const auto& schema : schemas) {
                                    const auto resolved = context.resolveArtifact(schema);
                                    const auto file = localArtifactFile(artifacts, resolved.zri, resolved.fileName);
                                    // Looks at presence alone: a file already there is kept
                                    // without comparing its content to the source's.
                                    if (!fs::exists(file)) {
                                        writeWhole(file, context.downloadArtifact(resolved.zri, resolved.fileName));
                                    }
                                    // Also runs for a file that was already there, so the bar
                                    // reaches its maximum.
                                    step();
                                }
                            });
}

void downloadSchemaBundles(CopyCommand& command) {
    // May live on the stack because the download runs entirely within the call below.
    CommandSchemaBundlesContext context(command);
    downloadSchemaBundles(context);
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
