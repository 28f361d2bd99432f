#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli {

class ExecutionContext;

namespace apiclient {
class RestClient;
}  // namespace apiclient

// No local inspector is offered in the run's environment.
using LocalInspectorNotAvailableInEnvironment = Failure<"cli::LocalInspectorNotAvailableInEnvironment">;

// Puts the local inspector package of this program's local data service into "<CLI home>/qevcli/inspector", once
// per version. The package is downloaded beside its final name, checked against the SHA-256 that the artifact's
// metadata publishes for the version (refused without one), and renamed into place only then: the package file
// only ever exists complete and verified.
class LocalInspectorDownloader {
public:
    static constexpr const char* GROUP_ID = "com.ostrel.platform.data.local";
    static constexpr const char* ARTIFACT_ID = "local-dataservice-inspector";
    static const std::string& ARTIFACT_VERSION();
    // "local-dataservice-inspector-<version>.jar".
    static const std::string& JAR();

    // The package file, present on return. A LocalInspectorNotAvailableInEnvironment goes through; every other
    // failure becomes "Cannot install local inspector" with the failure as cause.
    static std::filesystem::path installLocalInspector(ExecutionContext& context);
    static std::filesystem::path inspectorFolder(ExecutionContext& context);
    static std::filesystem::path getOrCreateFileDirectory(ExecutionContext& context, const std::string& name);
    // On Windows (`osName`, as the running system names itself) the folder above the inspector folder must be
    // writable before anything is downloaded.
    static std::filesystem::path getOrLoadFile(const std::filesystem::path& file, ExecutionContext& context,
                                               const std::string& osName);
    // Deletes every entry directly inside the folder.
    static void cleanFolder(const std::filesystem::path& folder);
    // Fills `partial` from the artifact service with a token without scope; the run's scope is restored after.
    static void loadFromArtifactService(const std::filesystem::path& partial, ExecutionContext& context);
    static void download(const std::filesystem::path& partial, const apiclient::RestClient& client,
                         const std::string& partition, const std::string& fileName);
};

}  // namespace ostrel::platform::cli
