#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/pipeline/model/OperationRecords.h"
#include "platform/cli/pipeline/model/PipelineVersion.h"

namespace ostrel::platform::cli {
class CommandOptions;
}

namespace ostrel::platform::cli::commands::pipeline {

namespace v2 = ::ostrel::platform::cli::pipeline::model;

// The two request identifiers every call of the pipeline service carries: fresh random UUIDs, made just before it.
struct RequestIds {
    std::string requestId;
    std::string correlationId;
};
RequestIds requestIds();

// What the commands of the pipeline group share: the REST clients of the run, waits for operations, the
// preparation of versions for removal, the "last" version, package uploads, the deprecation notice of runtime
// environments and the scope check of the creating commands. `versions` is a PipelineVersionsApi client.
class PipelineCommandUtil {
public:
    static constexpr std::int64_t CREATION_WAIT_SECONDS = 20;

    // "<pipeline ID>", the command's one parameter.
    static void declarePipelineId(CommandOptions& options, std::string& pipelineId);

    // The client of one interface of the version-2 pipeline service for the run.
    template <class Api>
    static apiclient::RestClient client(ExecutionContext& context) {
        return apiclient::restClient<apiclient::PipelineClientFactory, Api>(context);
    }

    // Returns when the operation has succeeded; polls every 10 seconds, at most 360 times.
    static void waitForOperationCompleted(ExecutionContext& context, const std::string& pipelineId,
                                          const std::string& versionId, const apiclient::RestClient& versions,
                                          const v2::Operation& operation);
    static void executeCancelIfPossible(ExecutionContext& context, const apiclient::RestClient& versions,
                                        const std::string& pipelineId, const v2::PipelineVersion& version);
    static void executeDeactivateIfPossible(ExecutionContext& context, const apiclient::RestClient& versions,
                                            const std::string& pipelineId, const v2::PipelineVersion& version);
    // Cancels a running or paused version, deactivates a scheduled one, each followed by its wait.
    static void preparePipelineVersionForRemoval(ExecutionContext& context, const apiclient::RestClient& versions,
                                                 const std::string& pipelineId, const v2::PipelineVersion& version);
    static void preparePipelineVersionForRemoval(ExecutionContext& context, const apiclient::RestClient& versions,
                                                 const std::string& pipelineId, const std::string& versionId);
    // The version with the highest number; "No the last pipeline version" when there is none.
    static v2::PipelineVersion getLastPipelineVersion(const apiclient::RestClient& versions,
                                                      const std::string& pipelineId);
    // "last" (any letter case) selects the last version; any other text is sent as the version id.
    static v2::PipelineVersion getPipelineVersion(const apiclient::RestClient& versions, const std::string& pipelineId,
                                                  const std::string& version);
    // "last" (any letter case) selects the last version; any other text must be a UUID.
    static std::string getPipelineVersionId(const apiclient::RestClient& versions, const std::string& pipelineId,
                                            const std::string& version);
    // Uploads the JAR file and gives the package's id; the file must exist and be readable.
    static std::string getPackageId(ExecutionContext& context, const std::string& path);
    // Checks the JAR file as getPackageId does, without uploading it.
    static std::filesystem::path checkPackageFile(const std::string& path);

    // Prints the deprecation notice of the runtime environment when the service marks it deprecated.
    static void printDeprecationMessage(ExecutionContext& context, const std::optional<std::string>& environment);
    // As printDeprecationMessage, only when the run's default output format (QEV_OUTPUT) is verbose.
    static void printDeprecationMessageWhenVerbose(ExecutionContext& context,
                                                   const std::optional<std::string>& environment);
    // When verbose: the deprecation notice of the runtime environment of the version's template (asked of the service).
    static void printTemplateDeprecationWhenVerbose(ExecutionContext& context, const v2::PipelineVersion& version);
    // The pipeline and version a command names: the pipeline ID checked as a UUID, the version looked up
    // (getPipelineVersion), its template's deprecation noticed (printTemplateDeprecationWhenVerbose).
    struct NamedVersion {
        std::string pipelineId;
        std::string versionId;
    };
    static NamedVersion resolveVersion(ExecutionContext& context, const apiclient::RestClient& versions,
                                       const std::string& pipeline, const std::string& version);

    // Whether the signed-in app has a default project.
    static bool hasDefaultProject(ExecutionContext& context);
    // The scope check of the creating commands: exactly one of a group id and a scope (or default scope).
    static void validateScope(const std::optional<std::string>& group, const std::optional<std::string>& scope,
                              const std::optional<std::string>& defaultScope);
    // validateScope of the group, the run's scope and the app's default project (asked of the account service).
    static void checkScope(ExecutionContext& context, const std::optional<std::string>& group);
    // The 20 seconds after a creation, so that the new object is visible to the next command. An interrupt fails
    // it with "Operation was interrupted", or, given the kind of object created ("pipeline"), with the note that the
    // object exists but may not be available for some time, so that the user does not create it again.
    static void waitAfterCreation(ExecutionContext& context, std::optional<std::string_view> created = std::nullopt);
};

}  // namespace ostrel::platform::cli::commands::pipeline
