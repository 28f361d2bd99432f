/*
 * Downloads the data store bundle of one schema as a file. The schema record is fetched first, its
 * variants then give an artifact resource name and a file name, and a second client downloads that
 * file into the output folder. The file name comes out of the service's answer, so it has to pass
 * a check before it becomes part of a local path.
 */
#include "platform/cli/commands/schema/Get.h"

#include <filesystem>
#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/artifact/api/SchemasApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/artifact/ArtifactFiles.h"
#include "platform/cli/commands/schema/SchemaSerializer.h"
#include "platform/cli/validators/PathToDirectoryValidator.h"

namespace ostrel::platform::cli::commands::schema {

namespace fs = std::filesystem;
namespace model = cli::artifact::model;
using cli::artifact::api::ArtifactsDownloadApi;
using cli::artifact::api::SchemasApi;

void Get::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "schema ZRI");
    options.option("--output", outputPath_)
        .description(
            "The output directory for the downloaded schema ZIP package. If this parameter is not used, the default "
            "directory is the current directory")
        .validateWith<PathToDirectoryValidator>();
}

bool Get::isSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const unsigned char c : name) {
        // The loop variable is unsigned on purpose: a byte of a non-ASCII UTF-8 name, such as
        // 0xC3, would be negative in a signed char, fall under 0x20 and be refused.
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

std::pair<std::string, std::string> Get::dsBundleLocation(const std::optional<std::vector<model::Variant>>& variants) {
    if (variants) {
        for (const auto& variant : *variants) {
            // A variant without an id is skipped, not treated as an error. The first match
            // decides: if its url is unusable, the function throws and does not try later
            // variants.
            if (!variant.id || base::text::toLower(*variant.id) != DS_BUNDLE_VARIANT_ID) continue;
            const std::string url = variant.url.value_or("");
            const auto pieces = SchemaSerializer::splitUrl(url);
            // Pieces 2 and 3 are read below, so fewer than four would index past the end; a
            // missing url becomes "" and is reported the same way.
            if (pieces.size() < 4) {
                throw std::runtime_error("The data store bundle variant's url \"" + url +
                                         "\" names no artifact file");
            }
            if (!isSafeFileName(pieces[3])) {
                throw std::runtime_error("The data store bundle variant names the file \"" + pieces[3] +
                                         "\", which is not a plain file name");
            }
            return {pieces[2], pieces[3]};
        }
    }
    throw std::runtime_error("Can't get data store bundle variant");
}

boost::json::object Get::executeJson(ExecutionContext& context) {
    const auto schemas = apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context);
    const auto downloads = apiclient::restClient<apiclient::ArtifactClientFactory, ArtifactsDownloadApi>(context);
    const auto answer = SchemasApi::getSchema(schemas, params_.at(0));
    const fs::path folder = artifact::outputFolder(outputPath_);
    // A missing answer counts as a schema without variants and so ends in the same "Can't get data
    // store bundle variant" error, before the download starts.
    const auto location = dsBundleLocation(answer ? answer->variants : std::nullopt);
    const fs::path target = folder / base::fs::pathFromUtf8(location.second);
    // The callback writes to the path it is handed, which need not be the final target.
    return downloaded(target, [&](const fs::path& file) {
        ArtifactsDownloadApi::getArtifactFile.download(downloads, file, location.first, location.second);
    });
}

}  // namespace ostrel::platform::cli::commands::schema
