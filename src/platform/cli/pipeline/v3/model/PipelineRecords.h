#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "base/text/LowerCaseEnum.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/pipeline/v3/model/ConfigurationRecords.h"
#include "platform/cli/pipeline/v3/model/JobRecords.h"
#include "platform/cli/pipeline/v3/model/RecordBasics.h"
#include "platform/cli/pipeline/v3/model/RuntimeRecords.h"

// Pipelines, their versions with bindings and cluster settings, the ports of a template, and their pages.
namespace ostrel::platform::cli::pipeline::v3::model {

// The top-level entity that groups the versions of one data processing pipeline.
struct Pipeline {
    static constexpr std::string_view className = "Pipeline";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name"};

    std::optional<std::string> contactEmail;
    ReadOnly<OffsetDateTime> created;
    std::optional<std::string> description;
    ReadOnly<std::string> home;
    ReadOnly<std::string> zri;
    std::optional<std::string> name;
    ReadOnly<std::string> realm;
    ReadOnly<OffsetDateTime> modified;

    bool operator==(const Pipeline&) const = default;
};
BOOST_DESCRIBE_STRUCT(Pipeline, (), (contactEmail, created, description, home, zri, name, realm, modified))

// One catalog, by resource name.
struct CatalogReference {
    static constexpr std::string_view className = "CatalogReference";
    static constexpr std::string_view jsonAlwaysWritten[] = {"zri"};

    std::optional<std::string> zri;

    bool operator==(const CatalogReference&) const = default;
};
BOOST_DESCRIBE_STRUCT(CatalogReference, (), (zri))

// The catalogs bound to the catalog ports of the template version.
struct Bindings {
    static constexpr std::string_view className = "Bindings";
    static constexpr std::string_view jsonNullEntriesDropped[] = {"catalogBindings"};

    std::optional<std::map<std::string, std::optional<std::vector<CatalogReference>>>> catalogBindings;

    bool operator==(const Bindings&) const = default;
};
BOOST_DESCRIBE_STRUCT(Bindings, (), (catalogBindings))

// The input and output catalog identifiers that a pipeline implementation expects.
struct CatalogPorts {
    static constexpr std::string_view className = "CatalogPorts";

    std::optional<std::vector<std::string>> inputs;
    std::optional<std::vector<std::string>> outputs;

    bool operator==(const CatalogPorts&) const = default;
};
BOOST_DESCRIBE_STRUCT(CatalogPorts, (), (inputs, outputs))

struct Ports {
    static constexpr std::string_view className = "Ports";

    std::optional<CatalogPorts> catalogPorts;

    bool operator==(const Ports&) const = default;
};
BOOST_DESCRIBE_STRUCT(Ports, (), (catalogPorts))

// The cluster that a pipeline version is submitted with.
struct ClusterConfiguration {
    static constexpr std::string_view className = "ClusterConfiguration";
    static constexpr std::string_view jsonAlwaysWritten[] = {"workers", "workerUnits", "supervisorUnits"};

    std::optional<std::int32_t> workers;
    std::optional<std::string> workerResourceProfileId;
    std::optional<std::int32_t> workerUnits;
    std::optional<float> workerAdditionalOverheadMemory;
    std::optional<std::string> supervisorResourceProfileId;
    std::optional<std::int32_t> supervisorUnits;
    std::optional<float> supervisorAdditionalOverheadMemory;
    std::optional<std::string> gcProfile;

    bool operator==(const ClusterConfiguration&) const = default;
};
BOOST_DESCRIBE_STRUCT(ClusterConfiguration, (),
                      (workers, workerResourceProfileId, workerUnits, workerAdditionalOverheadMemory,
                       supervisorResourceProfileId, supervisorUnits, supervisorAdditionalOverheadMemory, gcProfile))

// The cluster configuration of a template version, for pipeline versions without one; the same fields in another
// order.
struct DefaultClusterConfiguration {
    static constexpr std::string_view className = "DefaultClusterConfiguration";
    static constexpr std::string_view jsonAlwaysWritten[] = {"workerUnits", "workers", "supervisorUnits"};

    std::optional<std::int32_t> workerUnits;
    std::optional<std::int32_t> workers;
    std::optional<std::string> workerResourceProfileId;
    std::optional<float> workerAdditionalOverheadMemory;
    std::optional<std::int32_t> supervisorUnits;
    std::optional<std::string> supervisorResourceProfileId;
    std::optional<float> supervisorAdditionalOverheadMemory;
    std::optional<std::string> gcProfile;

    bool operator==(const DefaultClusterConfiguration&) const = default;
};
BOOST_DESCRIBE_STRUCT(DefaultClusterConfiguration, (),
                      (workerUnits, workers, workerResourceProfileId, workerAdditionalOverheadMemory, supervisorUnits,
                       supervisorResourceProfileId, supervisorAdditionalOverheadMemory, gcProfile))

QEV_LOWERCASE_ENUM(PipelineVersionStateEnum, READY, SCHEDULED, RUNNING, PAUSED)

// One version of a pipeline: the template version it runs, its catalog bindings and its cluster, scheduling and
// logging settings. templateVersionId "latest" picks the newest template version at creation.
struct PipelineVersion {
    using StateEnum = PipelineVersionStateEnum;
    static constexpr std::string_view className = "PipelineVersion";
    static constexpr std::string_view jsonAlwaysWritten[] = {"bindings", "name", "templateZri", "templateVersionId"};
    static constexpr std::string_view jsonNullEntriesDropped[] = {"streamConfiguration"};

    std::optional<std::string> billingTag;
    std::optional<Bindings> bindings;
    std::optional<ClusterConfiguration> clusterConfiguration;
    ReadOnly<OffsetDateTime> created;
    std::optional<RuntimeConfiguration> runtimeConfiguration;
    std::optional<std::string> customRuntimeConfiguration;
    ReadOnly<Job> latestJob;
    ReadOnly<PipelineOperation> latestOperation;
    std::optional<LoggingConfiguration> loggingConfiguration;
    ReadOnly<std::string> loggingUrl;
    std::optional<bool> multiRegionEnabled;
    std::optional<std::string> name;
    ReadOnly<OffsetDateTime> nextJobAttempt;
    ReadOnly<std::string> pipelineZri;
    ReadOnly<std::string> pipelineUIUrl;
    std::optional<std::string> runAsId;
    std::optional<SchedulerConfiguration> schedulerConfiguration;
    ReadOnly<StateEnum> state;
    std::optional<std::map<std::string, boost::json::value>> streamConfiguration;
    ReadOnly<std::string> targetRegionId;
    std::optional<std::string> templateZri;
    std::optional<std::string> templateVersionId;
    ReadOnly<OffsetDateTime> modified;
    ReadOnly<std::string> versionId;

    bool operator==(const PipelineVersion&) const = default;
};
BOOST_DESCRIBE_STRUCT(PipelineVersion, (),
                      (billingTag, bindings, clusterConfiguration, created, runtimeConfiguration,
                       customRuntimeConfiguration, latestJob, latestOperation, loggingConfiguration, loggingUrl,
                       multiRegionEnabled, name, nextJobAttempt, pipelineZri, pipelineUIUrl, runAsId,
                       schedulerConfiguration, state, streamConfiguration, targetRegionId, templateZri,
                       templateVersionId, modified, versionId))

using PipelinesList = records::ResultsPage<Pipeline, "PipelinesList">;
using PipelineVersionsList = records::ResultsPage<PipelineVersion, "PipelineVersionsList">;

}  // namespace ostrel::platform::cli::pipeline::v3::model
