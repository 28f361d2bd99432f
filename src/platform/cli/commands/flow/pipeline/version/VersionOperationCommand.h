#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/flow/pipeline/version/IdPairCommand.h"
#include "platform/cli/pipeline/v3/model/JobRecords.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// A command that requests an operation on a pipeline version, waits until the service finished it and prints the
// version as read afterwards: "<headline>", a line end, "Current state: <state>"; quiet, the state alone.
class VersionOperationCommand : public VersionJsonCommand {
public:
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    static constexpr const char* HIGH_AVAILABILITY_WARNING =
        "Using --high-availability flag introduces additional cost for the extra resources";
    static constexpr const char* HIGH_AVAILABILITY_DESCRIPTION =
        "Defines if Stream Pipeline is able automatically recover after the fail and log the event of the failure. "
        "If not specified false is used";

    // Posts the request to the version's operations, waits for it and gives the version `readVersionId` as JSON.
    static boost::json::object runOperation(ExecutionContext& context, const std::string& pipelineZri,
                                            const std::string& versionId,
                                            const cli::pipeline::v3::model::OperationRequest& request,
                                            const std::string& readVersionId);

protected:
    // "Pipeline version has been <done>".
    virtual std::string headline() const = 0;
    virtual cli::pipeline::v3::model::OperationRequest operationRequest() const = 0;
    // After the deprecation notice, before the request.
    virtual void beforeRequest(ExecutionContext&) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
