#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"
#include "platform/cli/pipeline/model/RecordBasics.h"

// Where pipelines run (runtime environments and resource profiles) and the snapshots taken of their jobs. Most
// fields only an answer fills.
namespace ostrel::platform::cli::pipeline::model {

// A runtime environment: its resource and garbage-collector profiles, its defaults, limits and deprecation.
struct RuntimeEnvironment {
    static constexpr std::string_view className = "RuntimeEnvironment";
    ReadOnly<std::string> id;  // what a template's runtimeEnvironment names
    ReadOnly<std::vector<std::string>> availableResourceProfileIds;
    ReadOnly<std::string> defaultWorkerResourceProfileId;
    ReadOnly<std::string> defaultSupervisorResourceProfileId;
    std::optional<std::int32_t> maxWorkerUnits;
    std::optional<std::int32_t> maxSupervisorUnits;
    ReadOnly<float> maxAdditionalOverheadMemory;  // a fraction per resource unit
    ReadOnly<std::string> description;
    ReadOnly<OffsetDateTime> deprecationPeriodAnnounced;
    ReadOnly<OffsetDateTime> deprecationPeriodEnd;
    ReadOnly<std::string> displayName;
    ReadOnly<std::string> defaultGcProfile;
    ReadOnly<std::vector<GcProfileDefinition>> availableGcProfiles;
    bool operator==(const RuntimeEnvironment&) const = default;
};
BOOST_DESCRIBE_STRUCT(RuntimeEnvironment, (),
                      (id, availableResourceProfileIds, defaultWorkerResourceProfileId,
                       defaultSupervisorResourceProfileId, maxWorkerUnits, maxSupervisorUnits,
                       maxAdditionalOverheadMemory, description, deprecationPeriodAnnounced, deprecationPeriodEnd,
                       displayName, defaultGcProfile, availableGcProfiles))

struct RuntimeEnvironments {
    static constexpr std::string_view className = "RuntimeEnvironments";
    ReadOnly<std::vector<RuntimeEnvironment>> availableRuntimes;
    bool operator==(const RuntimeEnvironments&) const = default;
};
BOOST_DESCRIBE_STRUCT(RuntimeEnvironments, (), (availableRuntimes))

// A fixed amount of processors, memory and disk per resource unit; the flow pipeline service's too.
struct ResourceProfile {
    static constexpr std::string_view className = "ResourceProfile";
    ReadOnly<std::string> id;
    std::optional<std::string> label;
    std::optional<std::string> name;
    std::optional<float> cpuPerUnit;
    std::optional<float> memoryInGiBPerUnit;
    std::optional<float> diskInGiBPerUnit;
    bool operator==(const ResourceProfile&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResourceProfile, (), (id, label, name, cpuPerUnit, memoryInGiBPerUnit, diskInGiBPerUnit))

// The resource profiles available to the caller (not paged); the flow pipeline service's list too.
struct ResourceProfileFields {
    using FieldSetOf = ResourceProfileFields;
    ReadOnly<std::vector<ResourceProfile>> availableResourceProfiles;
    bool operator==(const ResourceProfileFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResourceProfileFields, (), (availableResourceProfiles))

using ResourceProfiles = records::NamedRecord<ResourceProfileFields, "ResourceProfiles">;

// A snapshot taken of a job of a pipeline version.
struct Snapshot {
    static constexpr std::string_view className = "Snapshot";
    static constexpr std::string_view jsonAlwaysWritten[] = {"created", "jobId", "pipelineId", "pipelineVersionId",
                                                             "templateId"};
    ReadOnly<OffsetDateTime> created;
    ReadOnly<Uuid> id;
    std::optional<Uuid> jobId;
    std::optional<Uuid> pipelineId;
    std::optional<Uuid> pipelineVersionId;
    std::optional<std::string> region;
    std::optional<Uuid> templateId;
    std::optional<std::string> templateVersionId;  // text, not a UUID
    bool operator==(const Snapshot&) const = default;
};
BOOST_DESCRIBE_STRUCT(Snapshot, (),
                      (created, id, jobId, pipelineId, pipelineVersionId, region, templateId, templateVersionId))

}  // namespace ostrel::platform::cli::pipeline::model
