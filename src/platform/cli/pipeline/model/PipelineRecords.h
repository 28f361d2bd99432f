#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/pipeline/model/RecordBasics.h"

// Pipelines, their templates and packages of the version-2 pipeline service, the cluster sizing of a template or
// version, the garbage-collector profiles of a runtime environment, and the resource name of a pipeline or
// template. Required fields are always written, as null when absent.
namespace ostrel::platform::cli::pipeline::model {

// A pipeline: the entity that groups related pipeline versions.
struct Pipeline {
    static constexpr std::string_view className = "Pipeline";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name"};

    std::optional<Uuid> id;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> realm;
    std::optional<std::string> groupId;  // absent for a pipeline made in project scope
    std::optional<std::string> zri;
    std::optional<std::string> contactEmail;
    std::optional<std::string> home;         // a project's resource name
    std::optional<std::int32_t> homeStatus;  // the status of the resource-home lookup
    std::optional<OffsetDateTime> created;
    std::optional<OffsetDateTime> updated;
    bool operator==(const Pipeline&) const = default;
};
BOOST_DESCRIBE_STRUCT(Pipeline, (),
                      (id, name, description, realm, groupId, zri, contactEmail, home, homeStatus, created, updated))

// The cluster of a pipeline version: a template's default or a version's own.
struct ClusterConfiguration {
    static constexpr std::string_view className = "ClusterConfiguration";
    static constexpr std::string_view jsonAlwaysWritten[] = {"workers", "workerUnits", "supervisorUnits"};

    std::optional<std::int32_t> workers;
    std::optional<std::int32_t> workerUnits;
    std::optional<std::string> workerResourceProfileId;
    std::optional<float> workerAdditionalOverheadMemory;  // a fraction per worker unit
    std::optional<std::int32_t> supervisorUnits;
    std::optional<std::string> supervisorResourceProfileId;
    std::optional<float> supervisorAdditionalOverheadMemory;
    std::optional<std::string> gcProfile;  // one of the runtime environment's garbage-collector profile ids
    bool operator==(const ClusterConfiguration&) const = default;
};
BOOST_DESCRIBE_STRUCT(ClusterConfiguration, (),
                      (workers, workerUnits, workerResourceProfileId, workerAdditionalOverheadMemory, supervisorUnits,
                       supervisorResourceProfileId, supervisorAdditionalOverheadMemory, gcProfile))

// A reusable pipeline: its package and entry point, the input catalogs it expects, its default configuration.
struct PipelineTemplate {
    static constexpr std::string_view className = "PipelineTemplate";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name", "packageId", "entryPointClassName",
                                                             "defaultClusterConfiguration", "inputCatalogIds"};
    static constexpr std::string_view jsonDefaults[] = {"inputCatalogIds"};

    enum class StateEnum { CREATING, CREATED, CREATION_FAILED };
    BOOST_DESCRIBE_NESTED_ENUM(StateEnum, CREATING, CREATED, CREATION_FAILED)
    friend constexpr auto enumWireTexts(StateEnum) { return base::text::wireTextsInLowerCase<StateEnum>(); }

    std::optional<Uuid> id;
    std::optional<std::string> name;
    std::optional<StateEnum> state;
    std::optional<std::string> runtimeEnvironment;
    std::optional<Uuid> packageId;
    std::optional<std::string> entryPointClassName;
    std::optional<std::string> groupId;
    std::optional<std::string> zri;
    std::optional<ClusterConfiguration> defaultClusterConfiguration;
    std::optional<std::vector<std::string>> inputCatalogIds = std::vector<std::string>{};
    std::optional<std::string> description;
    std::optional<std::string> defaultRuntimeConfiguration;  // properties text
    std::optional<OffsetDateTime> created;
    std::optional<OffsetDateTime> updated;
    std::optional<std::string> realm;
    bool operator==(const PipelineTemplate&) const = default;
};
BOOST_DESCRIBE_STRUCT(PipelineTemplate, (),
                      (id, name, state, runtimeEnvironment, packageId, entryPointClassName, groupId, zri,
                       defaultClusterConfiguration, inputCatalogIds, description, defaultRuntimeConfiguration, created,
                       updated, realm))

// A garbage-collector profile that a runtime environment offers.
struct GcProfileDefinition {
    static constexpr std::string_view className = "GcProfileDefinition";
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> description;
    bool operator==(const GcProfileDefinition&) const = default;
};
BOOST_DESCRIBE_STRUCT(GcProfileDefinition, (), (id, name, description))

// An uploaded JAR file holding the implementation of pipelines.
struct ModelPackage {
    static constexpr std::string_view className = "ModelPackage";
    static constexpr std::string_view jsonAlwaysWritten[] = {"fileName"};
    std::optional<Uuid> id;
    std::optional<std::string> fileName;
    std::optional<std::string> mainClass;                 // the manifest's "Main-Class"
    std::optional<std::vector<std::string>> entryPoints;  // the manifest's "Entry-Point" names
    bool operator==(const ModelPackage&) const = default;
};
BOOST_DESCRIBE_STRUCT(ModelPackage, (), (id, fileName, mainClass, entryPoints))

// The resource name of a pipeline or template.
using ZriResponse = records::NamedRecord<records::ZriReference, "ZriResponse">;

}  // namespace ostrel::platform::cli::pipeline::model
