#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/text/EnumText.h"
#include "base/text/LowerCaseEnum.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"
#include "platform/cli/pipeline/v3/model/RecordBasics.h"

// Pipeline templates, their versions, the compatibility they ask of the catalogs on their ports, and their pages.
namespace ostrel::platform::cli::pipeline::v3::model {

// The fields of a template, alone or with its latest version.
struct PipelineTemplateFields {
    using FieldSetOf = PipelineTemplateFields;
    std::optional<std::string> contactEmail;
    ReadOnly<OffsetDateTime> created;
    std::optional<std::string> description;
    ReadOnly<std::string> zri;
    std::optional<std::string> name;
    ReadOnly<std::string> realm;
    ReadOnly<std::string> home;
    ReadOnly<OffsetDateTime> modified;

    bool operator==(const PipelineTemplateFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(PipelineTemplateFields, (),
                      (contactEmail, created, description, zri, name, realm, home, modified))

// What all versions of a template share.
struct PipelineTemplate : PipelineTemplateFields {
    static constexpr std::string_view className = "PipelineTemplate";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name"};
    bool operator==(const PipelineTemplate&) const = default;
};
BOOST_DESCRIBE_STRUCT(PipelineTemplate, (PipelineTemplateFields), ())

QEV_LOWERCASE_ENUM(LayerCompatibilityPartitioningSchemeEnum, OSTRELTILE, GENERIC)

// What one layer of a connected catalog must match; optional starts as false.
struct LayerCompatibility {
    using PartitioningSchemeEnum = LayerCompatibilityPartitioningSchemeEnum;
    static constexpr std::string_view className = "LayerCompatibility";
    static constexpr std::string_view jsonDefaults[] = {"optional"};

    std::optional<bool> optional = false;
    std::optional<std::string> schema;
    std::optional<std::string> layerType;
    std::optional<std::string> contentType;
    std::optional<PartitioningSchemeEnum> partitioningScheme;

    bool operator==(const LayerCompatibility&) const = default;
};
BOOST_DESCRIBE_STRUCT(LayerCompatibility, (), (optional, schema, layerType, contentType, partitioningScheme))

struct CatalogCompatibility {
    static constexpr std::string_view className = "CatalogCompatibility";
    static constexpr std::string_view jsonNullEntriesDropped[] = {"layers"};

    std::optional<std::map<std::string, std::optional<LayerCompatibility>>> layers;

    bool operator==(const CatalogCompatibility&) const = default;
};
BOOST_DESCRIBE_STRUCT(CatalogCompatibility, (), (layers))

// The requirements on the catalogs connected to each catalog port.
struct PortCompatibility {
    static constexpr std::string_view className = "PortCompatibility";
    static constexpr std::string_view jsonNullEntriesDropped[] = {"catalogCompatibility"};

    std::optional<std::map<std::string, std::optional<CatalogCompatibility>>> catalogCompatibility;

    bool operator==(const PortCompatibility&) const = default;
};
BOOST_DESCRIBE_STRUCT(PortCompatibility, (), (catalogCompatibility))

enum class PipelineTemplateVersionStateEnum { CREATING, CREATED, CREATIONFAILED };
BOOST_DESCRIBE_ENUM(PipelineTemplateVersionStateEnum, CREATING, CREATED, CREATIONFAILED)
constexpr auto enumWireTexts(PipelineTemplateVersionStateEnum) {
    return base::text::wireTextsInOrder<PipelineTemplateVersionStateEnum>({"creating", "created", "creationFailed"});
}

// One uploaded implementation of a template with its entry point, ports and defaults.
struct PipelineTemplateVersion {
    using StateEnum = PipelineTemplateVersionStateEnum;
    static constexpr std::string_view className = "PipelineTemplateVersion";
    static constexpr std::string_view jsonAlwaysWritten[] = {"defaultClusterConfiguration", "ports",
                                                             "runtimeEnvironment"};

    ReadOnly<OffsetDateTime> created;
    std::optional<DefaultClusterConfiguration> defaultClusterConfiguration;
    std::optional<std::string> defaultRuntimeConfiguration;
    std::optional<std::string> entryPoint;
    std::optional<Ports> ports;
    std::optional<PortCompatibility> portCompatibility;
    // A JSON Schema document, null members kept.
    std::optional<std::map<std::string, boost::json::value>> runtimeConfigurationSchema;
    std::optional<std::string> runtimeEnvironment;
    ReadOnly<StateEnum> state;
    ReadOnly<std::string> templateZri;
    ReadOnly<OffsetDateTime> modified;
    ReadOnly<std::string> versionId;
    std::optional<std::string> versionNote;

    bool operator==(const PipelineTemplateVersion&) const = default;
};
BOOST_DESCRIBE_STRUCT(PipelineTemplateVersion, (),
                      (created, defaultClusterConfiguration, defaultRuntimeConfiguration, entryPoint, ports,
                       portCompatibility, runtimeConfigurationSchema, runtimeEnvironment, state, templateZri, modified,
                       versionId, versionNote))

// A template with, when asked for, its latest version; a record of its own, not a PipelineTemplate.
struct PipelineTemplateWithOptionalLatestVersion : PipelineTemplateFields {
    static constexpr std::string_view className = "PipelineTemplateWithOptionalLatestVersion";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name"};
    std::optional<PipelineTemplateVersion> latestVersion;
    bool operator==(const PipelineTemplateWithOptionalLatestVersion&) const = default;
};
BOOST_DESCRIBE_STRUCT(PipelineTemplateWithOptionalLatestVersion, (PipelineTemplateFields), (latestVersion))

using PipelineTemplatesList = records::ResultsPage<PipelineTemplateWithOptionalLatestVersion, "PipelineTemplatesList">;
using PipelineTemplateVersionsList = records::ResultsPage<PipelineTemplateVersion, "PipelineTemplateVersionsList">;

}  // namespace ostrel::platform::cli::pipeline::v3::model
