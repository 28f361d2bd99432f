/*
 * Finds the CLI version to install by downloading the artifact service's metadata document and
 * reading it as XML. findRelease drives the work: it builds the resource name, downloads the text
 * through a temporary file, picks the released version or the one before it, and looks up the
 * digest published for that choice. Failures on that path are wrapped in one general message that
 * keeps the original as its cause. The helpers for content length and file digest stand apart from
 * this path and check downloaded files.
 */
#include "platform/cli/artifact/VersionHelper.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "base/fs/TempFiles.h"
#include "base/fs/Utf8Path.h"
#include "base/runtime/HeldInitialisers.h"
#include "base/runtime/Source.h"
#include "base/runtime/Stages.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/credentials/Credentials.h"

namespace ostrel::platform::cli::artifact {

namespace {

const char* const kLookupFailed = "Can't obtain information about latest QEV CLI version";

// Collects text depth first, so text split over nested elements or CDATA sections is joined:
// 1.<b>2</b>.3 gives 1.2.3. Comments are skipped and nothing is trimmed.
void appendText(const pugi::xml_node& node, std::string& out) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        } else if (child.type() == pugi::node_element) {
            appendText(child, out);
        }
    }
}

std::string textOf(const pugi::xml_node& node) {
    std::string out;
    appendText(node, out);
    return out;
}

// Every element of that name, in document order.
std::vector<pugi::xml_node> elementsNamed(const pugi::xml_document& document, const char* name) {
    struct Walker : pugi::xml_tree_walker {
        // A local struct cannot use the enclosing function's parameter, so the name is handed over
        // through this field before the traversal.
        const char* name = nullptr;
        std::vector<pugi::xml_node> found;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0) found.push_back(node);
            return true;
        }
    } walker;
    walker.name = name;
    // pugixml's traverse is not const, but the walker only collects node handles and changes
    // nothing. The handles point into the document, so they must not outlive it.
    const_cast<pugi::xml_document&>(document).traverse(walker);
    return walker.found;
}

// Upper-case digits are refused too, so an accepted digest can be compared directly with the
// lower-case output of sha256Of.
bool isSha256Hex(const std::string& text) {
    if (text.size() != 64) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes a temporary file when the scope ends.
struct RemovedAtEnd {
    std::filesystem::path path;
    // The download writes to a ".part" file beside the target first, and one that broke off may
    // leave it behind, so both names are removed. The error codes keep the destructor from
    // throwing, which during unwinding would end the program.
    ~RemovedAtEnd() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        std::filesystem::remove(base::fs::pathFromUtf8(base::fs::utf8FromPath(path) + ".part"), ignored);
    }
};

}  // namespace

// The metadata lookup in partition "ostrel" gives
// "zri:ostrel:artifact:::com.ostrel.platform:cli:NONE".
std::string VersionHelper::artifactZri(const std::string& partition, const std::string& groupId,
                                       const std::string& artifactId, const std::string& version) {
    return "zri:" + partition + ":artifact:::" + groupId + ":" + artifactId + ":" + version;
}

std::string VersionHelper::fixZriPartitionForArtifactService(ExecutionContext& context) {
    if (context.getCredentials().environment == credentials::Environment::STAGING) return "ostrel";
    return context.getPartition();
}

std::string VersionHelper::downloadMetadata(const apiclient::RestClient& client, const std::string& metadataZri) {
    // Declared before the download so that the file also goes when a later step throws; the input
    // stream below is destroyed first and has closed the file by then.
    RemovedAtEnd file{base::fs::createPrivateTempFile("artifact-metadata", ".xml")};
    artifact::api::ArtifactsDownloadApi::getArtifactFile.download(client, file.path, metadataZri, METADATA_FILE);
    // Checked on disk before the text is read into memory. The limit is 4 * 1024 * 1024 = 4194304
    // bytes, and a file of exactly that size still passes.
    if (std::filesystem::file_size(file.path) > MAX_METADATA_BYTES) {
        throw std::runtime_error("The artifact metadata file exceeds " + std::to_string(MAX_METADATA_BYTES) + " bytes");
    }
    std::ifstream in(file.path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) throw std::runtime_error("Cannot read " + base::fs::utf8FromPath(file.path));
    return text.str();
}

void VersionHelper::checkContentLength(const apiclient::InputStreamHolder& download) {
    const auto length = download.headers.get("content-length");
    // With a content encoding the header counts the encoded bytes, which need not match the size
    // of the decoded data, so there is nothing to compare. A missing header is accepted as well.
    if (!length || download.headers.contains("content-encoding")) return;
    std::uint64_t expected = 0;
    const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), expected);
    // The whole value must be one number: "12a" stops before the end, and an empty or overflowing
    // value sets the error. Each case is reported like a wrong length.
    if (error != std::errc() || end != length->data() + length->size() || expected != download.size) {
        throw std::runtime_error("Received " + std::to_string(download.size) + " bytes of a content-length of " +
                                 *length);
    }
}

std::string VersionHelper::sha256Of(const std::filesystem::path& file) {
    base::runtime::DigestSource digest(std::make_unique<base::runtime::FileSource>(file, 131072), "SHA256");
    // The digest covers the bytes that have passed through the source, so the file must be drained
    // before hex is called.
    base::runtime::drain(digest);
    return digest.hex();
}

// pugixml's static initialisers run on its first use (base/runtime/HeldInitialisers.h).
std::unique_ptr<pugi::xml_document> VersionHelper::getMavenMetadataDocument(const std::string& document) {
    base::runtime::runHeldInitialisers();
    auto parsed = std::make_unique<pugi::xml_document>();
    // parse_default leaves DOCTYPE declarations unread: no entity is defined or expanded.
    const pugi::xml_parse_result result = parsed->load_buffer(document.data(), document.size(), pugi::parse_default);
    if (!result) {
        try {
            // Thrown and caught on the spot because throw_with_nested attaches the exception being
            // handled; this keeps the parser's description and offset as the cause.
            throw std::runtime_error(std::string(result.description()) + " at offset " + std::to_string(result.offset));
        } catch (...) {
            std::throw_with_nested(std::runtime_error("Cannot parse artifact metadata file"));
        }
    }
    return parsed;
}

SemanticVersion VersionHelper::getReleasedArtifactVersion(const pugi::xml_document& document) {
    const auto releases = elementsNamed(document, "release");
    if (releases.empty()) throw std::runtime_error("Cannot find release version in the metadata file");
    return SemanticVersion::parse(textOf(releases.front()));
}

std::vector<std::string> VersionHelper::listedVersions(const pugi::xml_document& document) {
    std::vector<std::string> versions;
    for (const auto& node : elementsNamed(document, "version")) versions.push_back(textOf(node));
    return versions;
}

std::optional<std::string> VersionHelper::publishedDigest(const pugi::xml_document& document,
                                                          const std::string& wanted) {
    for (const auto& node : elementsNamed(document, "version")) {
        // The text must match exactly, with no version parsing. An entry with an absent or
        // malformed digest does not end the search, so a later entry with the same text can still
        // supply one.
        if (textOf(node) != wanted) continue;
        const std::string digest = node.attribute(DIGEST_ATTRIBUTE).value();
        if (isSha256Hex(digest)) return digest;
    }
    return std::nullopt;
}

// The result is never empty: a document without a release throws instead. The optional matches
// getPreviousArtifactVersion, so findRelease can choose between the two.
std::optional<SemanticVersion> VersionHelper::getLatestArtifactVersion(const std::string& document) {
    return getReleasedArtifactVersion(*getMavenMetadataDocument(document));
}

std::optional<SemanticVersion> VersionHelper::getPreviousArtifactVersion(const std::string& document) {
    const auto parsed = getMavenMetadataDocument(document);
    const SemanticVersion release = getReleasedArtifactVersion(*parsed);
    std::vector<SemanticVersion> versions;
    for (const auto& text : listedVersions(*parsed)) versions.push_back(SemanticVersion::parse(text));
    // Newest first, so the first version below the release is the closest one. With release 1.10.0
    // and versions 1.9.0, 2.0.0 and 1.10.0, the order is 2.0.0, 1.10.0, 1.9.0 and the result is
    // 1.9.0. One listed version that cannot be parsed fails the whole lookup.
    std::sort(versions.begin(), versions.end(), [](const auto& a, const auto& b) { return a > b; });
    for (const auto& version : versions) {
        if (version < release) return version;
    }
    return std::nullopt;
}

std::optional<VersionHelper::Release> VersionHelper::findRelease(ExecutionContext& context, bool downgrade) {
    try {
        const auto client =
            apiclient::restClient<apiclient::ArtifactClientFactory, artifact::api::ArtifactsDownloadApi>(context);
        const std::string partition = fixZriPartitionForArtifactService(context);
        const std::string text =
            downloadMetadata(client, artifactZri(partition, GROUP_ID, ARTIFACT_ID, METADATA_VERSION));
        const auto version = downgrade ? getPreviousArtifactVersion(text) : getLatestArtifactVersion(text);
        // Having no earlier version to go back to is a normal empty result, not a failure.
        if (!version) return std::nullopt;
        // The text is parsed a second time, since the version lookups keep their document to
        // themselves. The temporary document lives until the end of this statement, and the digest
        // is returned as its own string.
        return Release{*version, publishedDigest(*getMavenMetadataDocument(text), version->toString())};
    } catch (...) {
        std::throw_with_nested(std::runtime_error(kLookupFailed));
    }
}

std::optional<SemanticVersion> VersionHelper::findLatestVersion(ExecutionContext& context, bool downgrade) {
    auto release = findRelease(context, downgrade);
    if (!release) return std::nullopt;
    return release->version;
}

}  // namespace ostrel::platform::cli::artifact
