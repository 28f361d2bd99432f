#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/text/EnumText.h"
#include "base/text/LowerCaseEnum.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/pipeline/model/ActivationRecords.h"
#include "platform/cli/pipeline/v3/model/PolymorphicFormat.h"
#include "platform/cli/pipeline/v3/model/RecordBasics.h"

// The jobs that a pipeline version ran, the operations that change its state and the requests that ask for them.
namespace ostrel::platform::cli::pipeline::v3::model {

enum class JobStateEnum { CLUSTERREADY, STARTING, RUNNING, COMPLETED, FAILED, CANCELED };
BOOST_DESCRIBE_ENUM(JobStateEnum, CLUSTERREADY, STARTING, RUNNING, COMPLETED, FAILED, CANCELED)
constexpr auto enumWireTexts(JobStateEnum) {
    return base::text::wireTextsInOrder<JobStateEnum>(
        {"clusterReady", "starting", "running", "completed", "failed", "canceled"});
}

enum class JobExecutionModeEnum { ONDEMAND, SCHEDULED, TIMESCHEDULE };
BOOST_DESCRIBE_ENUM(JobExecutionModeEnum, ONDEMAND, SCHEDULED, TIMESCHEDULE)
constexpr auto enumWireTexts(JobExecutionModeEnum) {
    return base::text::wireTextsInOrder<JobExecutionModeEnum>({"onDemand", "scheduled", "timeSchedule"});
}

// One processing job that an active pipeline version submitted; every field is the service's.
struct Job {
    using StateEnum = JobStateEnum;
    using ExecutionModeEnum = JobExecutionModeEnum;
    static constexpr std::string_view className = "Job";

    ReadOnly<std::string> id;
    ReadOnly<StateEnum> state;
    // The version's configuration as handed to the job, null entries kept.
    ReadOnly<std::map<std::string, boost::json::value>> jobConfiguration;
    ReadOnly<OffsetDateTime> created;
    ReadOnly<OffsetDateTime> modified;
    ReadOnly<std::string> runAsId;
    ReadOnly<std::string> loggingUrl;
    ReadOnly<std::string> pipelineUIUrl;
    ReadOnly<ExecutionModeEnum> executionMode;
    ReadOnly<bool> highAvailability;
    ReadOnly<std::string> actualRegionId;

    bool operator==(const Job&) const = default;
};
BOOST_DESCRIBE_STRUCT(Job, (),
                      (id, state, jobConfiguration, created, modified, runAsId, loggingUrl, pipelineUIUrl,
                       executionMode, highAvailability, actualRegionId))

using JobsList = records::ResultsPage<Job, "JobsList">;

enum class InputCatalogVersionProcessingTypeEnum { CHANGES, REPROCESS, NOCHANGES };
BOOST_DESCRIBE_ENUM(InputCatalogVersionProcessingTypeEnum, CHANGES, REPROCESS, NOCHANGES)
constexpr auto enumWireTexts(InputCatalogVersionProcessingTypeEnum) {
    return base::text::wireTextsInOrder<InputCatalogVersionProcessingTypeEnum>({"changes", "reprocess", "noChanges"});
}

// The version of one input catalog that a job processes.
using InputCatalogVersion = pipeline::model::InputCatalogVersionOf<InputCatalogVersionProcessingTypeEnum>;

// The output catalog version that a submitted job commits on top of.
using OperationOptionsOutputCatalog = pipeline::model::OutputCatalogVersionOf<"OperationOptionsOutputCatalog">;

// The options an operation was submitted with; highAvailability starts as false.
struct OperationOptions {
    static constexpr std::string_view className = "OperationOptions";
    static constexpr std::string_view jsonDefaults[] = {"highAvailability"};
    static constexpr std::string_view jsonNullEntriesDropped[] = {"inputCatalogs"};

    std::optional<bool> highAvailability = false;
    std::optional<std::string> runAsId;
    std::optional<std::map<std::string, std::optional<InputCatalogVersion>>> inputCatalogs;
    std::optional<OperationOptionsOutputCatalog> outputCatalog;
    std::optional<std::string> toVersionId;

    bool operator==(const OperationOptions&) const = default;
};
BOOST_DESCRIBE_STRUCT(OperationOptions, (), (highAvailability, runAsId, inputCatalogs, outputCatalog, toVersionId))

enum class PipelineOperationRequestTypeEnum {
    ACTIVATE,
    DEACTIVATE,
    PAUSE,
    RESUME,
    CANCEL,
    UPGRADE,
    RESTART,
    RUN,
    JOBTERMINATE,
    JOBTERMINATETOREADY,
    MAINTENANCE
};
BOOST_DESCRIBE_ENUM(PipelineOperationRequestTypeEnum, ACTIVATE, DEACTIVATE, PAUSE, RESUME, CANCEL, UPGRADE, RESTART,
                    RUN, JOBTERMINATE, JOBTERMINATETOREADY, MAINTENANCE)
constexpr auto enumWireTexts(PipelineOperationRequestTypeEnum) {
    return base::text::wireTextsInOrder<PipelineOperationRequestTypeEnum>(
        {"activate", "deactivate", "pause", "resume", "cancel", "upgrade", "restart", "run", "jobTerminate",
         "jobTerminateToReady", "maintenance"});
}

enum class PipelineOperationStateEnum { ACCEPTED, BEINGPROCESSED, SUCCEEDED, FAILED };
BOOST_DESCRIBE_ENUM(PipelineOperationStateEnum, ACCEPTED, BEINGPROCESSED, SUCCEEDED, FAILED)
constexpr auto enumWireTexts(PipelineOperationStateEnum) {
    return base::text::wireTextsInOrder<PipelineOperationStateEnum>(
        {"accepted", "beingProcessed", "succeeded", "failed"});
}

// A request to control a pipeline version, submitted by a user or started by the service.
struct PipelineOperation {
    using RequestTypeEnum = PipelineOperationRequestTypeEnum;
    using StateEnum = PipelineOperationStateEnum;
    static constexpr std::string_view className = "PipelineOperation";
    static constexpr std::string_view jsonAlwaysWritten[] = {"requestType"};

    ReadOnly<std::string> id;
    ReadOnly<RequestTypeEnum> requestType;
    ReadOnly<StateEnum> state;
    ReadOnly<std::string> message;
    ReadOnly<std::string> userId;
    ReadOnly<std::string> clientId;
    ReadOnly<std::string> runAsId;
    ReadOnly<OffsetDateTime> created;
    std::optional<OperationOptions> options;

    bool operator==(const PipelineOperation&) const = default;
};
BOOST_DESCRIBE_STRUCT(PipelineOperation, (),
                      (id, requestType, state, message, userId, clientId, runAsId, created, options))

using PipelineOperationsList = records::ResultsPage<PipelineOperation, "PipelineOperationsList">;

// The operations that a client can request.
QEV_LOWERCASE_ENUM(OperationType, ACTIVATE, CANCEL, DEACTIVATE, PAUSE, RESUME, UPGRADE)

// The base of the operation request bodies; the sender sets requestType to the subtype's operation.
struct OperationRequestBase {
    static constexpr std::string_view className = "OperationRequest";
    static constexpr std::string_view kindProperty = "requestType";
    static constexpr std::string_view jsonAlwaysWritten[] = {"requestType"};

    std::optional<OperationType> requestType;

    bool operator==(const OperationRequestBase&) const = default;
};
BOOST_DESCRIBE_STRUCT(OperationRequestBase, (), (requestType))

// The version of the output catalog that an activated job builds on.
struct OutputCatalogVersion {
    static constexpr std::string_view className = "OutputCatalogVersion";

    std::optional<std::int64_t> baseVersion;

    bool operator==(const OutputCatalogVersion&) const = default;
};
BOOST_DESCRIBE_STRUCT(OutputCatalogVersion, (), (baseVersion))

struct OperationRequestActivate : OperationRequestBase {
    using Base = OperationRequestBase;
    static constexpr std::string_view className = "OperationRequestActivate";
    static constexpr std::string_view kinds[] = {"activate", "OperationRequestActivate"};
    static constexpr std::string_view jsonNullEntriesDropped[] = {"inputCatalogs"};

    std::optional<bool> highAvailability;
    std::optional<std::string> runAsId;
    std::optional<std::string> snapshotId;
    std::optional<bool> useLatestCheckpoint;
    std::optional<std::map<std::string, std::optional<InputCatalogVersion>>> inputCatalogs;
    std::optional<OutputCatalogVersion> outputCatalog;

    bool operator==(const OperationRequestActivate&) const = default;
};
BOOST_DESCRIBE_STRUCT(OperationRequestActivate, (OperationRequestBase),
                      (highAvailability, runAsId, snapshotId, useLatestCheckpoint, inputCatalogs, outputCatalog))

// A request that changes a version's state and carries nothing besides its type: `Kind` is its type's text.
template <base::text::FixedText Name, base::text::FixedText Kind>
struct StateChangeRequest : OperationRequestBase {
    using Base = OperationRequestBase;
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view kinds[] = {Kind.view(), Name.view()};
    bool operator==(const StateChangeRequest&) const = default;
    BOOST_DESCRIBE_CLASS(StateChangeRequest, (OperationRequestBase), (), (), ())
};
using OperationRequestCancel = StateChangeRequest<"OperationRequestCancel", "cancel">;
using OperationRequestDeactivate = StateChangeRequest<"OperationRequestDeactivate", "deactivate">;
using OperationRequestPause = StateChangeRequest<"OperationRequestPause", "pause">;

struct OperationRequestResume : OperationRequestBase {
    using Base = OperationRequestBase;
    static constexpr std::string_view className = "OperationRequestResume";
    static constexpr std::string_view kinds[] = {"resume", "OperationRequestResume"};

    std::optional<bool> highAvailability;
    std::optional<std::string> runAsId;

    bool operator==(const OperationRequestResume&) const = default;
};
BOOST_DESCRIBE_STRUCT(OperationRequestResume, (OperationRequestBase), (highAvailability, runAsId))

struct OperationRequestUpgrade : OperationRequestBase {
    using Base = OperationRequestBase;
    static constexpr std::string_view className = "OperationRequestUpgrade";
    static constexpr std::string_view kinds[] = {"upgrade", "OperationRequestUpgrade"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"toVersionId", "requestType"};

    std::optional<bool> highAvailability;
    std::optional<std::string> runAsId;
    std::optional<std::string> toVersionId;

    bool operator==(const OperationRequestUpgrade&) const = default;
};
BOOST_DESCRIBE_STRUCT(OperationRequestUpgrade, (OperationRequestBase), (highAvailability, runAsId, toVersionId))

// An operation request body: one of the six subtypes, told apart by requestType.
using OperationRequest = std::variant<OperationRequestActivate, OperationRequestCancel, OperationRequestDeactivate,
                                      OperationRequestPause, OperationRequestResume, OperationRequestUpgrade>;

}  // namespace ostrel::platform::cli::pipeline::v3::model
