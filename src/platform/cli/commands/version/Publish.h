#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::apiclient {
class RestClient;
}  // namespace ostrel::platform::cli::apiclient

namespace ostrel::platform::cli::commands::version {

// One uploaded file and the resource name of the version it was uploaded as.
struct PublishedArtifact {
    std::string artifact;
    std::string zri;
};
BOOST_DESCRIBE_STRUCT(PublishedArtifact, (), (artifact, zri))

// The files a publish uploaded, in order.
struct PublishedArtifacts {
    std::vector<PublishedArtifact> artifacts;
};
BOOST_DESCRIBE_STRUCT(PublishedArtifacts, (), (artifacts))

// "version publish <group ID> <artifact ID> <version> --file PATH" (hidden): registers the artifact, uploads the
// file as that version, then uploads the artifact's metadata document naming the version as the release, with the
// versions of the document already published kept (each with its SHA-256). The file goes first, so metadata never
// names a version whose file is missing.
class Publish final : public JsonRecordCommand<PublishedArtifacts> {
public:
    // One listed version and its digest (none when the earlier document gave none).
    struct ListedVersion {
        std::string version;
        std::optional<std::string> sha256;
    };

    std::string getDescription() const override { return "Publishes an artifact"; }
    bool hidden() const override { return true; }
    PublishedArtifacts executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const PublishedArtifacts& published) const override { return toJSON(published); }
    // "Artifact <zri> was successfully published" per entry, joined by line ends.
    std::string formatRecord(const PublishedArtifacts& published, const ConsoleFormatHelper& format) override;
    // "<file> <zri>" and a line end per entry.
    std::string formatRecordAsQuiet(const PublishedArtifacts& published) override;

    // The metadata document text: the given versions, then the new one (replacing a listed one of the same text).
    static std::string buildArtifactMetadataText(const std::string& groupId, const std::string& artifactId,
                                                 const ListedVersion& version, std::vector<ListedVersion> earlier,
                                                 std::chrono::system_clock::time_point now);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    void registerAndPutDescriptor(ExecutionContext& context, const apiclient::RestClient& client,
                                  const apiclient::RestClient& download, const std::string& userId,
                                  const std::string& sha256);
    void registerAndPut(const std::filesystem::path& path, const apiclient::RestClient& client,
                        const std::string& userId, std::vector<PublishedArtifact>& list);
    std::string zriPrefix(const apiclient::RestClient& client, const std::string& userId) const;

    std::vector<std::string> params_;
    std::string artifactPath_;
};

}  // namespace ostrel::platform::cli::commands::version
