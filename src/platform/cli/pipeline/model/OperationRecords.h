#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/text/EnumText.h"
#include "platform/cli/pipeline/model/ActivationRecords.h"
#include "platform/cli/pipeline/model/RecordBasics.h"

// The operations that change the state of a pipeline version, and the jobs that an active version runs. Most fields
// only an answer fills.
namespace ostrel::platform::cli::pipeline::model {

// The common options of an operation.
using OperationOptions = records::NamedRecord<HighAvailabilityOption, "OperationOptions">;

// One request to change the state of a pipeline version, with its progress: "succeeded" and "failed" end it.
struct Operation {
    static constexpr std::string_view className = "Operation";
    static constexpr std::string_view jsonAlwaysWritten[] = {"requestType"};

    // The client requests the first six kinds; the others only the service reports.
    enum class RequestTypeEnum {
        ACTIVATE,
        DEACTIVATE,
        PAUSE,
        RESUME,
        CANCEL,
        UPGRADE,
        RESTART,
        RUN,
        JOB_TERMINATE,
        JOB_TERMINATE_TO_READY,
        MAINTENANCE
    };
    BOOST_DESCRIBE_NESTED_ENUM(RequestTypeEnum, ACTIVATE, DEACTIVATE, PAUSE, RESUME, CANCEL, UPGRADE, RESTART, RUN,
                               JOB_TERMINATE, JOB_TERMINATE_TO_READY, MAINTENANCE)
    friend constexpr auto enumWireTexts(RequestTypeEnum) { return base::text::wireTextsInLowerCase<RequestTypeEnum>(); }
    enum class StateEnum { ACCEPTED, BEING_PROCESSED, SUCCEEDED, FAILED };
    BOOST_DESCRIBE_NESTED_ENUM(StateEnum, ACCEPTED, BEING_PROCESSED, SUCCEEDED, FAILED)
    friend constexpr auto enumWireTexts(StateEnum) { return base::text::wireTextsInLowerCase<StateEnum>(); }

    ReadOnly<Uuid> id;
    ReadOnly<Uuid> pipelineVersionId;
    std::optional<RequestTypeEnum> requestType;
    ReadOnly<StateEnum> state;
    ReadOnly<std::string> message;  // why it failed, for one
    ReadOnly<std::string> userId;
    ReadOnly<std::string> clientId;
    ReadOnly<std::string> runAsId;
    ReadOnly<OffsetDateTime> created;
    std::optional<OperationOptions> options;
    bool operator==(const Operation&) const = default;
};
BOOST_DESCRIBE_STRUCT(Operation, (),
                      (id, pipelineVersionId, requestType, state, message, userId, clientId, runAsId, created, options))

// One processing job that an active pipeline version submitted.
struct Job {
    static constexpr std::string_view className = "Job";

    enum class StateEnum { STARTING, RUNNING, COMPLETED, FAILED, CANCELED };
    BOOST_DESCRIBE_NESTED_ENUM(StateEnum, STARTING, RUNNING, COMPLETED, FAILED, CANCELED)
    friend constexpr auto enumWireTexts(StateEnum) { return base::text::wireTextsInLowerCase<StateEnum>(); }
    enum class ExecutionModeEnum { ON_DEMAND, SCHEDULED, TIME_SCHEDULE };
    BOOST_DESCRIBE_NESTED_ENUM(ExecutionModeEnum, ON_DEMAND, SCHEDULED, TIME_SCHEDULE)
    friend constexpr auto enumWireTexts(ExecutionModeEnum) {
        return base::text::wireTextsInOrder<ExecutionModeEnum>({"on-demand", "scheduled", "time-schedule"});
    }

    ReadOnly<Uuid> id;
    ReadOnly<StateEnum> state;
    std::optional<JobCatalogVersions> catalogVersions;
    ReadOnly<OffsetDateTime> created;
    ReadOnly<OffsetDateTime> updated;
    ReadOnly<std::string> runAsId;
    ReadOnly<std::string> runtimeEnvironmentPatch;  // name and version x.y.z
    ReadOnly<std::string> loggingUrl;
    ReadOnly<std::string> pipelineUIUrl;
    ReadOnly<ExecutionModeEnum> executionMode;
    ReadOnly<bool> highAvailability;
    ReadOnly<std::string> actualRegionId;
    ReadOnly<Uuid> pipelineVersionId;
    bool operator==(const Job&) const = default;
};
BOOST_DESCRIBE_STRUCT(Job, (),
                      (id, state, catalogVersions, created, updated, runAsId, runtimeEnvironmentPatch, loggingUrl,
                       pipelineUIUrl, executionMode, highAvailability, actualRegionId, pipelineVersionId))

}  // namespace ostrel::platform::cli::pipeline::model
