#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/text/EnumText.h"
#include "base/text/LowerCaseEnum.h"
#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"
#include "platform/cli/pipeline/v3/model/PolymorphicFormat.h"
#include "platform/cli/pipeline/v3/model/RecordBasics.h"

// What pipelines run on and with: runtime environments, resource and garbage-collector profiles, the runtime
// configuration of a pipeline version, and the snapshots of a pipeline.
namespace ostrel::platform::cli::pipeline::v3::model {

// A garbage-collector profile that a runtime environment offers.
struct GcProfileDefinition {
    static constexpr std::string_view className = "GcProfileDefinition";

    ReadOnly<std::string> id;
    ReadOnly<std::string> name;
    ReadOnly<std::string> description;

    bool operator==(const GcProfileDefinition&) const = default;
};
BOOST_DESCRIBE_STRUCT(GcProfileDefinition, (), (id, name, description))

struct RuntimeEnvironment {
    static constexpr std::string_view className = "RuntimeEnvironment";

    ReadOnly<std::vector<std::string>> availableResourceProfileIds;
    ReadOnly<std::string> defaultWorkerResourceProfileId;
    ReadOnly<std::string> defaultSupervisorResourceProfileId;
    std::optional<std::int32_t> maxWorkerUnits;
    std::optional<std::int32_t> maxSupervisorUnits;
    ReadOnly<float> maxAdditionalOverheadMemory;
    ReadOnly<std::vector<GcProfileDefinition>> availableGcProfiles;
    ReadOnly<std::string> defaultGcProfile;
    ReadOnly<OffsetDateTime> deprecationPeriodAnnounced;
    ReadOnly<OffsetDateTime> deprecationPeriodEnd;
    ReadOnly<std::string> description;
    ReadOnly<std::string> displayName;
    ReadOnly<std::string> id;

    bool operator==(const RuntimeEnvironment&) const = default;
};
BOOST_DESCRIBE_STRUCT(RuntimeEnvironment, (),
                      (availableResourceProfileIds, defaultWorkerResourceProfileId, defaultSupervisorResourceProfileId,
                       maxWorkerUnits, maxSupervisorUnits, maxAdditionalOverheadMemory, availableGcProfiles,
                       defaultGcProfile, deprecationPeriodAnnounced, deprecationPeriodEnd, description, displayName,
                       id))

// The runtime environments available to the caller (not paged).
struct RuntimeEnvironmentList {
    static constexpr std::string_view className = "RuntimeEnvironmentList";

    ReadOnly<std::vector<RuntimeEnvironment>> results;

    bool operator==(const RuntimeEnvironmentList&) const = default;
};
BOOST_DESCRIBE_STRUCT(RuntimeEnvironmentList, (), (results))

// The size of one worker or supervisor unit, as the version-2 service has it.
using ResourceProfile = pipeline::model::ResourceProfile;

// The resource profiles available to the caller (not paged), as the version-2 service lists them.
using ResourceProfileList = records::NamedRecord<pipeline::model::ResourceProfileFields, "ResourceProfileList">;

// A snapshot of a pipeline, tied to the job, version, template and template version it was taken from.
struct Snapshot {
    static constexpr std::string_view className = "Snapshot";
    static constexpr std::string_view jsonAlwaysWritten[] = {"created", "jobId", "templateId"};

    ReadOnly<OffsetDateTime> created;
    ReadOnly<std::string> id;
    std::optional<std::string> jobId;
    ReadOnly<std::string> pipelineZri;
    ReadOnly<std::string> versionId;
    std::optional<std::string> region;
    std::optional<std::string> templateId;
    std::optional<std::string> templateVersionId;

    bool operator==(const Snapshot&) const = default;
};
BOOST_DESCRIBE_STRUCT(Snapshot, (), (created, id, jobId, pipelineZri, versionId, region, templateId, templateVersionId))

using SnapshotList = records::ResultsPage<Snapshot, "SnapshotList">;

QEV_LOWERCASE_ENUM(RuntimeConfigurationType, JSON, PROPERTIES)

// The base of the runtime configurations; the builder sets type to match the subtype.
struct RuntimeConfigurationBase {
    static constexpr std::string_view className = "RuntimeConfiguration";
    static constexpr std::string_view kindProperty = "type";
    static constexpr std::string_view jsonAlwaysWritten[] = {"type"};

    std::optional<RuntimeConfigurationType> type;

    bool operator==(const RuntimeConfigurationBase&) const = default;
};
BOOST_DESCRIBE_STRUCT(RuntimeConfigurationBase, (), (type))

// A runtime configuration whose `value` is a `Value`; `Kind` is its type's text.
template <class Value, base::text::FixedText Name, base::text::FixedText Kind>
struct RuntimeConfigurationOf : RuntimeConfigurationBase {
    using Base = RuntimeConfigurationBase;
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view kinds[] = {Kind.view(), Name.view()};
    static constexpr std::string_view jsonAlwaysWritten[] = {"value", "type"};

    std::optional<Value> value;

    bool operator==(const RuntimeConfigurationOf&) const = default;
    BOOST_DESCRIBE_CLASS(RuntimeConfigurationOf, (RuntimeConfigurationBase), (value), (), ())
};

// The runtime configuration as a JSON object, null members kept.
using RuntimeConfigurationJson =
    RuntimeConfigurationOf<std::map<std::string, boost::json::value>, "RuntimeConfigurationJson", "json">;

// The runtime configuration as properties text, one key=value pair per line.
using RuntimeConfigurationProperties =
    RuntimeConfigurationOf<std::string, "RuntimeConfigurationProperties", "properties">;

using RuntimeConfiguration = std::variant<RuntimeConfigurationJson, RuntimeConfigurationProperties>;

}  // namespace ostrel::platform::cli::pipeline::v3::model
