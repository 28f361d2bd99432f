#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/version/SemanticVersion.h"
#include "platform/cli/ContextNames.h"

namespace pugi {
class xml_document;
}  // namespace pugi

namespace ostrel::platform::cli::apiclient {
class RestClient;
struct InputStreamHolder;
}  // namespace ostrel::platform::cli::apiclient

namespace ostrel::platform::cli::artifact {

using base::version::SemanticVersion;

// The releases of the CLI in the artifact service: its metadata document "maven-metadata.xml" names the released
// version ("release") and every available one ("version"); each "version" element carries the SHA-256 of that
// version's file in its attribute "sha256" (lower-case hexadecimal). XML is read without DTD processing: no
// entity is expanded and nothing outside the document is loaded.
class VersionHelper {
public:
    static constexpr const char* ZRI_PATTERN = "zri:%s:artifact:::%s:%s:%s";
    static constexpr const char* GROUP_ID = "com.ostrel.platform";
    static constexpr const char* ARTIFACT_ID = "cli";
    static constexpr const char* METADATA_VERSION = "NONE";
    static constexpr const char* METADATA_FILE = "maven-metadata.xml";
    static constexpr const char* DIGEST_ATTRIBUTE = "sha256";
    // Metadata documents above this size are refused.
    static constexpr std::uintmax_t MAX_METADATA_BYTES = 4u * 1024 * 1024;

    // A release and the digest its metadata publishes for it (none when the document gives none).
    struct Release {
        SemanticVersion version;
        std::optional<std::string> sha256;
    };

    // The released version, or with `downgrade` the release before it; every failure becomes "Can't obtain
    // information about latest QEV CLI version" with the failure as cause.
    std::optional<SemanticVersion> findLatestVersion(ExecutionContext& context, bool downgrade);
    // The same choice with its published digest.
    std::optional<Release> findRelease(ExecutionContext& context, bool downgrade);
    // "ostrel" for staging credentials, else the run's partition.
    std::string fixZriPartitionForArtifactService(ExecutionContext& context);

    std::optional<SemanticVersion> getLatestArtifactVersion(const std::string& document);
    std::optional<SemanticVersion> getPreviousArtifactVersion(const std::string& document);
    // Fails with "Cannot parse artifact metadata file" (cause attached).
    std::unique_ptr<pugi::xml_document> getMavenMetadataDocument(const std::string& document);
    // The first "release"; fails with "Cannot find release version in the metadata file" when there is none.
    SemanticVersion getReleasedArtifactVersion(const pugi::xml_document& document);

    // Every "version" element's text, in document order.
    static std::vector<std::string> listedVersions(const pugi::xml_document& document);
    // The "sha256" of the "version" element whose text is `version`; none when absent or not 64 hex digits.
    static std::optional<std::string> publishedDigest(const pugi::xml_document& document, const std::string& version);

    // "zri:<partition>:artifact:::<group>:<artifact>:<version>".
    static std::string artifactZri(const std::string& partition, const std::string& groupId,
                                   const std::string& artifactId, const std::string& version);
    // The metadata document of an artifact resource name as text (downloaded through a private temporary file).
    static std::string downloadMetadata(const apiclient::RestClient& client, const std::string& metadataZri);
    // Fails when the download's "content-length" (of an answer not content-encoded) differs from the bytes received.
    static void checkContentLength(const apiclient::InputStreamHolder& download);
    // The lower-case hexadecimal SHA-256 of a file, read in chunks.
    static std::string sha256Of(const std::filesystem::path& file);
};

}  // namespace ostrel::platform::cli::artifact
