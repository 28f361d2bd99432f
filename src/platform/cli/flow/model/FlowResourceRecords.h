#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json/DateTimeText.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/flow/model/FlowEnums.h"
#include "platform/cli/flow/model/FlowRecordFormat.h"

// The parts of a flow or pattern: its resources with their settings and policies, the drawing of the flow editor,
// and the runtime configuration with the schema that a pattern gives for it.
namespace ostrel::platform::cli::flow::model {

using DateTime = base::json::ZonedDateTime;
using JsonMembers = std::map<std::string, boost::json::value>;

// The fields that many records of the flow service share in this order: a name and description, the notes of a
// version, a version of a flow or pattern by its resource name and version id, and how to convert a version's
// content.
struct NamingFields {
    using FieldSetOf = NamingFields;
    std::optional<std::string> name;
    std::optional<std::string> description;
    bool operator==(const NamingFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(NamingFields, (), (name, description))

struct VersionNotesFields {
    using FieldSetOf = VersionNotesFields;
    std::optional<std::string> comments;
    std::optional<std::string> documentation;
    std::optional<std::string> thumbnail;
    bool operator==(const VersionNotesFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionNotesFields, (), (comments, documentation, thumbnail))

struct FlowVersionFields {
    using FieldSetOf = FlowVersionFields;
    std::optional<std::string> zri;
    std::optional<std::string> versionId;
    bool operator==(const FlowVersionFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(FlowVersionFields, (), (zri, versionId))

struct ConversionFields {
    using FieldSetOf = ConversionFields;
    std::optional<std::map<std::string, std::string>> conversionOptions;
    std::optional<ConversionStrategy> conversionStrategy;
    bool operator==(const ConversionFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(ConversionFields, (), (conversionOptions, conversionStrategy))

// How the service activates a resource (a pipeline) after deployment.
struct ActivationPolicy {
    static constexpr std::string_view className = "ActivationPolicy";
    static constexpr std::string_view jsonAlwaysWritten[] = {"scheduled", "highAvailability"};
    std::optional<bool> scheduled;
    std::optional<bool> highAvailability;
    std::optional<boost::json::value> operationRequestOptions;
    bool operator==(const ActivationPolicy&) const = default;
};
BOOST_DESCRIBE_STRUCT(ActivationPolicy, (), (scheduled, highAvailability, operationRequestOptions))

// How the service treats a resource; a resource it created goes away on undeployment unless said otherwise.
struct FlowResourcePolicies {
    static constexpr std::string_view className = "FlowResourcePolicies";
    static constexpr std::string_view jsonDefaults[] = {"deletionPolicy"};
    std::optional<ActivationPolicy> activationPolicy;
    std::optional<DeletionPolicy> deletionPolicy = DeletionPolicy::DELETEONUNDEPLOY;
    bool operator==(const FlowResourcePolicies&) const = default;
};
BOOST_DESCRIBE_STRUCT(FlowResourcePolicies, (), (activationPolicy, deletionPolicy))

// What a resource is: its full definition in `resource`, or, for a category ending in "Reference", the ZRI of an
// existing one.
struct FlowResourceSettings {
    static constexpr std::string_view className = "FlowResourceSettings";
    static constexpr std::string_view jsonAlwaysWritten[] = {"category"};
    std::optional<Category> category;
    std::optional<std::string> resourceKey;
    std::optional<boost::json::value> resource;
    bool operator==(const FlowResourceSettings&) const = default;
};
BOOST_DESCRIBE_STRUCT(FlowResourceSettings, (), (category, resourceKey, resource))

// A resource of a flow or pattern by its id.
struct ResourceIdField {
    using FieldSetOf = ResourceIdField;
    std::optional<std::string> resourceId;
    bool operator==(const ResourceIdField&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResourceIdField, (), (resourceId))

// A resource of a flow: its id and the platform object made for it.
struct PhysicalResourceFields : ResourceIdField {
    using FieldSetOf = PhysicalResourceFields;
    std::optional<std::string> physicalId;
    std::optional<std::string> physicalVersion;
    bool operator==(const PhysicalResourceFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(PhysicalResourceFields, (ResourceIdField), (physicalId, physicalVersion))

// One resource of a flow (FlowResource) or of a pattern (FlowPatternResource, without a physical identifier and
// version): its ids (`Ids`), then who made it, what it is and how the service treats it.
template <class Ids, base::text::FixedText Name>
struct Resource : Ids {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonAlwaysWritten[] = {"resourceId", "resourceSettings", "policies"};
    std::optional<std::string> creator;
    std::optional<DateTime> created;
    std::optional<FlowResourceSettings> resourceSettings;
    std::optional<FlowResourcePolicies> policies;
    bool operator==(const Resource&) const = default;
    BOOST_DESCRIBE_CLASS(Resource, (Ids), (creator, created, resourceSettings, policies), (), ())
};
using FlowResource = Resource<PhysicalResourceFields, "FlowResource">;
using FlowPatternResource = Resource<ResourceIdField, "FlowPatternResource">;

// One drawn resource: its canvas coordinates ("123 456").
struct UINodeElement {
    static constexpr std::string_view className = "UINodeElement";
    static constexpr std::string_view jsonAlwaysWritten[] = {"loc", "resourceId"};
    std::optional<std::string> loc;
    std::optional<std::string> resourceId;
    bool operator==(const UINodeElement&) const = default;
};
BOOST_DESCRIBE_STRUCT(UINodeElement, (), (loc, resourceId))

// One drawn link between a port of one resource and a port of another.
struct UILinkElement {
    static constexpr std::string_view className = "UILinkElement";
    static constexpr std::string_view jsonAlwaysWritten[] = {"from", "to", "fromPort", "toPort"};
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<std::string> fromPort;
    std::optional<std::string> toPort;
    bool operator==(const UILinkElement&) const = default;
};
BOOST_DESCRIBE_STRUCT(UILinkElement, (), (from, to, fromPort, toPort))

// The drawing of a flow kept for the flow editor.
struct FlowTopology {
    static constexpr std::string_view className = "FlowTopology";
    std::optional<std::vector<UINodeElement>> nodes;
    std::optional<std::vector<UILinkElement>> links;
    bool operator==(const FlowTopology&) const = default;
};
BOOST_DESCRIBE_STRUCT(FlowTopology, (), (nodes, links))

// The part that both forms of a runtime configuration share: the form, also the key that tells them apart.
struct RuntimeConfiguration {
    static constexpr std::string_view className = "RuntimeConfiguration";
    static constexpr std::string_view jsonAlwaysWritten[] = {"type"};
    std::optional<RuntimeConfigurationType> type;
    bool operator==(const RuntimeConfiguration&) const = default;
};
BOOST_DESCRIBE_STRUCT(RuntimeConfiguration, (), (type))

// A runtime configuration as a JSON object; its null entries are written too.
struct RuntimeConfigurationJson : RuntimeConfiguration {
    static constexpr std::string_view className = "RuntimeConfigurationJson";
    static constexpr std::string_view jsonAlwaysWritten[] = {"type", "value"};
    static constexpr std::string_view jsonDefaults[] = {"value"};
    static constexpr std::string_view jsonEntriesAlways[] = {"value"};
    std::optional<JsonMembers> value = JsonMembers{};
    bool operator==(const RuntimeConfigurationJson&) const = default;
};
BOOST_DESCRIBE_STRUCT(RuntimeConfigurationJson, (RuntimeConfiguration), (value))

// A runtime configuration as properties text (key=value lines).
struct RuntimeConfigurationProperties : RuntimeConfiguration {
    static constexpr std::string_view className = "RuntimeConfigurationProperties";
    std::optional<std::string> value;
    bool operator==(const RuntimeConfigurationProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(RuntimeConfigurationProperties, (RuntimeConfiguration), (value))

// A runtime configuration of either form, chosen on reading by its "type" ("json" or "RuntimeConfigurationJson",
// "properties" or "RuntimeConfigurationProperties"); written as the form's own record, whose `type` field alone
// gives "type".
using RuntimeConfigurationForm = std::variant<RuntimeConfigurationJson, RuntimeConfigurationProperties>;

// In a record: a configuration without a usable "type" reads as absent.
struct RuntimeConfigurationFormat {
    boost::json::value write(const std::optional<RuntimeConfigurationForm>& configuration) const;
    std::optional<RuntimeConfigurationForm> read(const boost::json::value& json) const;
};
inline RuntimeConfigurationFormat jsonFormat(base::json::FormatTag<std::optional<RuntimeConfigurationForm>>) {
    return {};
}

// The JSON Schema that a pattern gives for the JSON form of the runtime configuration: the whole document, one entry
// per member (null members left out when written). It compares, hashes and prints as its entries.
struct RuntimeConfigurationSchema {
    static constexpr std::string_view className = "RuntimeConfigurationSchema";
    JsonMembers entries;
    bool operator==(const RuntimeConfigurationSchema&) const = default;
};
BOOST_DESCRIBE_STRUCT(RuntimeConfigurationSchema, (), (entries))

// "class RuntimeConfigurationSchema {", the entries' text form indented by four blanks, "}".
std::string text(const RuntimeConfigurationSchema& schema);
std::int32_t hashCode(const RuntimeConfigurationSchema& schema);

struct RuntimeConfigurationSchemaFormat {
    boost::json::value write(const RuntimeConfigurationSchema& schema) const;
    RuntimeConfigurationSchema read(const boost::json::value& json) const;
};
inline RuntimeConfigurationSchemaFormat jsonFormat(base::json::FormatTag<RuntimeConfigurationSchema>) {
    return {};
}

}  // namespace ostrel::platform::cli::flow::model
