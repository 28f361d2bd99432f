#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/text/EnumText.h"
#include "platform/cli/pipeline/model/ConfigurationRecords.h"
#include "platform/cli/pipeline/model/OperationRecords.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"
#include "platform/cli/pipeline/model/RecordBasics.h"

namespace ostrel::platform::cli::pipeline::model {

// One configured version of a pipeline: its template, input and output catalogs and its scheduler, cluster and
// runtime settings, with what the service knows of it (state, number, latest operation and job, addresses, times).
struct PipelineVersion {
    static constexpr std::string_view className = "PipelineVersion";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name", "pipelineTemplateId", "inputCatalogs",
                                                             "outputCatalogZRI"};
    static constexpr std::string_view jsonDefaults[] = {"inputCatalogs"};

    // The service moves the state; the client requests operations.
    enum class StateEnum { READY, SCHEDULED, RUNNING, PAUSED };
    BOOST_DESCRIBE_NESTED_ENUM(StateEnum, READY, SCHEDULED, RUNNING, PAUSED)
    friend constexpr auto enumWireTexts(StateEnum) { return base::text::wireTextsInLowerCase<StateEnum>(); }

    ReadOnly<Uuid> id;
    ReadOnly<Uuid> pipelineId;
    std::optional<std::string> name;
    ReadOnly<StateEnum> state;
    std::optional<Uuid> pipelineTemplateId;
    // Symbolic catalog id to the catalog's resource name.
    std::optional<std::map<std::string, std::string>> inputCatalogs = std::map<std::string, std::string>{};
    std::optional<std::string> outputCatalogZRI;
    std::optional<SchedulerConfiguration> schedulerConfiguration;  // absent: runs at once when activated
    ReadOnly<OffsetDateTime> nextJobAttempt;
    ReadOnly<std::int32_t> versionNumber;
    std::optional<ClusterConfiguration> clusterConfiguration;
    std::optional<std::string> customRuntimeConfiguration;  // properties text, sent unchanged
    // Overrides of the stream engine's configuration, each value as it is (a number stays a number).
    std::optional<std::map<std::string, boost::json::value>> streamConfiguration;
    std::optional<std::string> runAsId;
    ReadOnly<std::string> runtimeEnvironmentPatch;  // name and version x.y.z
    std::optional<std::string> billingTag;
    ReadOnly<std::string> loggingUrl;
    ReadOnly<std::string> pipelineUIUrl;
    std::optional<Operation> latestOperation;
    std::optional<Job> latestJob;
    std::optional<bool> multiRegionEnabled;
    ReadOnly<std::string> targetRegionId;
    ReadOnly<OffsetDateTime> created;
    ReadOnly<OffsetDateTime> updated;
    bool operator==(const PipelineVersion&) const = default;
};
BOOST_DESCRIBE_STRUCT(PipelineVersion, (),
                      (id, pipelineId, name, state, pipelineTemplateId, inputCatalogs, outputCatalogZRI,
                       schedulerConfiguration, nextJobAttempt, versionNumber, clusterConfiguration,
                       customRuntimeConfiguration, streamConfiguration, runAsId, runtimeEnvironmentPatch, billingTag,
                       loggingUrl, pipelineUIUrl, latestOperation, latestJob, multiRegionEnabled, targetRegionId,
                       created, updated))

}  // namespace ostrel::platform::cli::pipeline::model
