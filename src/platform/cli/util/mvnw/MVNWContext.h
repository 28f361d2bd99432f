#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/util/mvnw/ShellLine.h"

namespace ostrel::platform::cli {
class ConsolePrinter;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::mvnw {

class MVNWCommand;

// Where the wrapper distribution and the build tool come from, and the digests they must have.
struct MvnwSettings {
    // Base URL of the public repository (no trailing "/") of the fallback wrapper release and the build tool.
    std::string centralUrl;
    // Lower-case hexadecimal SHA-256 digests accepted for the wrapper distribution archive, whatever its route.
    std::vector<std::string> wrapperDistributionSha256;
    // The SHA-256 the wrapper checks the build tool's distribution against (distributionSha256Sum).
    std::string distributionSha256;

    static constexpr const char* WRAPPER_PATH =
        "/maven2/org/apache/maven/wrapper/maven-wrapper-distribution/3.1.1/maven-wrapper-distribution-3.1.1-bin.zip";
    static constexpr const char* DISTRIBUTION_PATH =
        "/maven2/org/apache/maven/apache-maven/3.6.3/apache-maven-3.6.3-bin.zip";
};

// What a wrapper run needs of the program around it.
struct MvnwServices {
    std::optional<std::filesystem::path> homeFolder;  // holds the required .m2/settings.xml
    std::filesystem::path cacheFolder;                // per-user: parent of the wrapper folder
    std::string cliVersion;
    const ConsolePrinter* console = nullptr;
    MvnwSettings settings;
    // The portal's base address (ending with "/") named when settings.xml is missing.
    std::function<std::string()> portalUrl;
    // Writes the newest wrapper distribution of the artifact service to the file.
    std::function<void(const std::filesystem::path&)> downloadFromService;
    // Writes the answer of a public URL to the file.
    std::function<void(const std::string&, const std::filesystem::path&)> downloadUrl;
    // The run's credentials as "key=value" lines, for the child's OSTREL_CREDENTIALS_STRING.
    std::function<std::string()> credentialsString;
    // Registers an action that runs when the program ends, after a failure has been reported.
    std::function<void(std::function<void()>)> atExit;
    Shell shell = hostShell();
};

// Prepares the wrapper folder "<cache>/qev_mvnw_<cli version>" (owner-only, locked while it is prepared) and runs
// one wrapper command in it.
class MVNWContext {
public:
    static constexpr const char* ARCHIVE = "mvnw.zip";
    static constexpr const char* PROPERTIES = ".mvn/wrapper/maven-wrapper.properties";

    MVNWContext(MVNWCommand& command, MvnwServices services) : command_(command), services_(std::move(services)) {}

    // init, then the command's exit status (a non-zero status is returned, not raised).
    int executeCommand();
    // Checks settings.xml, fetches (or reuses) the verified archive, unpacks it and writes the properties file.
    void init();

    const std::optional<std::filesystem::path>& mvnwLocation() const { return mvnwLocation_; }
    const MvnwServices& services() const { return services_; }

    // The lower-case hexadecimal SHA-256 of a file.
    static std::string sha256Of(const std::filesystem::path& file);
    // Unpacks the archive into the folder that holds it through a private staging folder, replacing files of the
    // same names; every file owner-only. An archive with an entry outside the folder, a link entry, or that is no
    // zip fails with "Failed to extract MVNW zip archive" before anything is written; a failure while copying
    // with "Schema generation failed. Error while copying MVNW files" (causes attached).
    static void unzipMVNW(const std::filesystem::path& archive);

private:
    void checkSettingsXml() const;
    std::filesystem::path getOrCreateMVNWTempFolder() const;
    std::filesystem::path downloadOrGetMVNW(const std::filesystem::path& folder, bool refetch);
    void fetchVerified(const std::filesystem::path& partial);
    bool isPinned(const std::filesystem::path& archive) const;
    void createMavenWrapperProperties(const std::filesystem::path& folder) const;

    MVNWCommand& command_;
    MvnwServices services_;
    std::optional<std::filesystem::path> mvnwLocation_;
};

}  // namespace ostrel::platform::cli::mvnw
