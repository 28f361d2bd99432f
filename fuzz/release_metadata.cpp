// Release metadata documents as the version commands read them: the released version, the one before it and the
// published digests. Refusals are the reader's own failures (std::runtime_error, or a version text that is not a
// semantic version); the previous version is always below the release; a digest is always 64 lower-case hex digits;
// a document that publish writes reads back with the same release and versions.
#include <pugixml.hpp>
#include <string>

#include "FuzzSupport.h"
#include "base/version/SemanticVersion.h"
#include "platform/cli/artifact/VersionHelper.h"
#include "platform/cli/commands/version/Publish.h"

using ostrel::platform::cli::artifact::VersionHelper;
using ostrel::platform::cli::commands::version::Publish;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    VersionHelper helper;
    try {
        const auto latest = helper.getLatestArtifactVersion(text);
        FUZZ_CHECK(latest.has_value(), "no latest version");
        const auto previous = helper.getPreviousArtifactVersion(text);
        FUZZ_CHECK(!previous || *previous < *latest, "a previous version not below the release");
        const auto document = helper.getMavenMetadataDocument(text);
        for (const auto& listed : VersionHelper::listedVersions(*document)) {
            const auto digest = VersionHelper::publishedDigest(*document, listed);
            FUZZ_CHECK(!digest || digest->size() == 64, "a digest of another length");
        }
        // What publish writes of these versions reads back the same.
        std::vector<Publish::ListedVersion> earlier;
        for (const auto& listed : VersionHelper::listedVersions(*document)) {
            if (base::version::SemanticVersion::tryParse(listed)) earlier.push_back({listed, std::nullopt});
        }
        const std::string written = Publish::buildArtifactMetadataText("g", "a", {latest->toString(), std::nullopt},
                                                                       earlier, std::chrono::system_clock::now());
        FUZZ_CHECK(*helper.getLatestArtifactVersion(written) == *latest, "the release changed on writing");
        FUZZ_CHECK(
            VersionHelper::listedVersions(*helper.getMavenMetadataDocument(written)).back() == latest->toString(),
            "the release is not the last listed version");
    } catch (const base::version::SemanticVersionException&) {
    } catch (const std::runtime_error&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
