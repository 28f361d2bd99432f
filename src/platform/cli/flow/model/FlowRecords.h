#pragma once

#include <boost/describe.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/flow/model/FlowDeploymentRecords.h"
#include "platform/cli/flow/model/FlowEnums.h"
#include "platform/cli/flow/model/FlowRecordFormat.h"
#include "platform/cli/flow/model/FlowResourceRecords.h"

// Flows and their versions as the flow service gives them, and the bodies that create and update them. A version
// id is text: a decimal number from 0, or "latest" for the newest. The pattern twins of the records that are the same
// for flows and patterns are here too, as distinct types.
namespace ostrel::platform::cli::flow::model {

// The keys that a flow and a pattern (at one version, or in a list) start with.
struct FlowHeadFields : NamingFields, VersionNotesFields, FlowVersionFields {
    using FieldSetOf = FlowHeadFields;
    bool operator==(const FlowHeadFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(FlowHeadFields, (NamingFields, VersionNotesFields, FlowVersionFields), ())

// One flow at one version: its resources, the editor's drawing and the version's runtime configuration.
struct Flow : FlowHeadFields {
    static constexpr std::string_view className = "Flow";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name",      "zri",     "versionId",
                                                             "resources", "creator", "created"};
    static constexpr std::string_view jsonDefaults[] = {"resources"};
    std::optional<std::vector<FlowResource>> resources = std::vector<FlowResource>{};
    std::optional<FlowTopology> topology;
    std::optional<RuntimeConfigurationForm> runtimeConfiguration;
    std::optional<std::string> creator;
    std::optional<DateTime> created;
    bool operator==(const Flow&) const = default;
};
BOOST_DESCRIBE_STRUCT(Flow, (FlowHeadFields), (resources, topology, runtimeConfiguration, creator, created))

// The name and description of a flow (or of a pattern: FlowPatternDetail).
template <base::text::FixedText Name>
struct Detail : NamingFields {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonAlwaysWritten[] = {"name"};
    bool operator==(const Detail&) const = default;
    BOOST_DESCRIBE_CLASS(Detail, (NamingFields), (), (), ())
};
using FlowDetail = Detail<"FlowDetail">;
using FlowPatternDetail = Detail<"FlowPatternDetail">;

// A flow (or pattern: FlowPatternSummary) in a list: the keys of Flow without its content.
template <base::text::FixedText Name>
struct Summary : FlowHeadFields {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonAlwaysWritten[] = {"name", "zri", "versionId", "creator", "created"};
    std::optional<std::string> creator;
    std::optional<DateTime> created;
    bool operator==(const Summary&) const = default;
    BOOST_DESCRIBE_CLASS(Summary, (FlowHeadFields), (creator, created), (), ())
};
using FlowSummary = Summary<"FlowSummary">;
using FlowPatternSummary = Summary<"FlowPatternSummary">;

// One operation run on a flow version.
struct FlowOperationSummary : FlowVersionFields {
    static constexpr std::string_view className = "FlowOperationSummary";
    static constexpr std::string_view jsonAlwaysWritten[] = {"zri",   "versionId", "operationId", "operationType",
                                                             "state", "creator",   "created"};
    std::optional<std::string> operationId;
    std::optional<OperationType> operationType;
    std::optional<OperationState> state;
    std::optional<std::string> creator;
    std::optional<DateTime> created;
    bool operator==(const FlowOperationSummary&) const = default;
};
BOOST_DESCRIBE_STRUCT(FlowOperationSummary, (FlowVersionFields), (operationId, operationType, state, creator, created))

// The fields of a version of a flow or a pattern in a list.
struct VersionSummaryFields : VersionNotesFields {
    using FieldSetOf = VersionSummaryFields;
    std::optional<std::string> versionId;
    std::optional<std::string> creator;
    std::optional<DateTime> created;
    bool operator==(const VersionSummaryFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionSummaryFields, (VersionNotesFields), (versionId, creator, created))

// A version of a pattern in a list.
struct FlowPatternVersionSummary : VersionSummaryFields {
    static constexpr std::string_view className = "FlowPatternVersionSummary";
    static constexpr std::string_view jsonAlwaysWritten[] = {"versionId", "creator", "created"};
    bool operator==(const FlowPatternVersionSummary&) const = default;
};
BOOST_DESCRIBE_STRUCT(FlowPatternVersionSummary, (VersionSummaryFields), ())

// A version of a flow in a list; the three lists are there only when the list was asked for them
// (withDeployments, withUndeployments, withOperations).
struct FlowVersionSummary : VersionSummaryFields {
    static constexpr std::string_view className = "FlowVersionSummary";
    static constexpr std::string_view jsonAlwaysWritten[] = {"versionId", "creator", "created"};
    std::optional<std::vector<FlowDeploymentSummary>> deployments;
    std::optional<std::vector<FlowUndeploymentSummary>> undeployments;
    std::optional<std::vector<FlowOperationSummary>> operations;
    bool operator==(const FlowVersionSummary&) const = default;
};
BOOST_DESCRIBE_STRUCT(FlowVersionSummary, (VersionSummaryFields), (deployments, undeployments, operations))

// The fields of a flow version's content given in full, for an update or a new flow.
struct FlowContentFields : VersionNotesFields {
    using FieldSetOf = FlowContentFields;
    std::optional<std::vector<FlowResource>> resources = std::vector<FlowResource>{};
    std::optional<FlowTopology> topology;
    std::optional<RuntimeConfigurationForm> runtimeConfiguration;
    bool operator==(const FlowContentFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(FlowContentFields, (VersionNotesFields), (resources, topology, runtimeConfiguration))

// The content of a flow version given in full: what a flow definition file holds for an update.
struct FlowUpdateContent : FlowContentFields {
    static constexpr std::string_view className = "FlowUpdateContent";
    static constexpr std::string_view jsonAlwaysWritten[] = {"resources"};
    static constexpr std::string_view jsonDefaults[] = {"resources"};
    bool operator==(const FlowUpdateContent&) const = default;
};
BOOST_DESCRIBE_STRUCT(FlowUpdateContent, (FlowContentFields), ())

// The content of a new flow (or pattern) given in full: what a flow definition file holds. Without `id` the service
// makes one from `name`.
struct FlowCreateContent : FlowContentFields, NamingFields {
    static constexpr std::string_view className = "FlowCreateContent";
    static constexpr std::string_view jsonAlwaysWritten[] = {"resources", "name"};
    static constexpr std::string_view jsonDefaults[] = {"resources"};
    std::optional<std::string> id;
    bool operator==(const FlowCreateContent&) const = default;
};
BOOST_DESCRIBE_STRUCT(FlowCreateContent, (FlowContentFields, NamingFields), (id))

// The version to copy and how to convert its content, for an update and for a create.
struct SourceFields : ConversionFields, FlowVersionFields {
    using FieldSetOf = SourceFields;
    bool operator==(const SourceFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(SourceFields, (ConversionFields, FlowVersionFields), ())

// A version of an existing flow (FromFlowUpdateContent) or pattern (FromFlowPatternUpdateContent) whose content the
// service copies and converts.
template <base::text::FixedText Name>
struct SourceReference : SourceFields {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonAlwaysWritten[] = {"zri", "versionId"};
    bool operator==(const SourceReference&) const = default;
    BOOST_DESCRIBE_CLASS(SourceReference, (SourceFields), (), (), ())
};
using FromFlowUpdateContent = SourceReference<"FromFlowUpdateContent">;
using FromFlowPatternUpdateContent = SourceReference<"FromFlowPatternUpdateContent">;

namespace detail {
// The keys a source reference of a create writes as null when absent: a pattern source also its `name`.
template <bool NameRequired>
struct SourceCreateRules {
    static constexpr std::string_view jsonAlwaysWritten[] = {"zri", "versionId"};
    bool operator==(const SourceCreateRules&) const = default;
};
template <>
struct SourceCreateRules<true> {
    static constexpr std::string_view jsonAlwaysWritten[] = {"zri", "versionId", "name"};
    bool operator==(const SourceCreateRules&) const = default;
};
}  // namespace detail

// The same reference for a create, with the name, description and id of the new flow or pattern.
template <base::text::FixedText Name, bool NameRequired>
struct SourceCreateReference : detail::SourceCreateRules<NameRequired>, SourceFields, NamingFields {
    static constexpr std::string_view className = Name.view();
    std::optional<std::string> id;
    bool operator==(const SourceCreateReference&) const = default;
    BOOST_DESCRIBE_CLASS(SourceCreateReference, (SourceFields, NamingFields), (id), (), ())
};
using FromFlowCreateContent = SourceCreateReference<"FromFlowCreateContent", false>;
using FromFlowPatternCreateContent = SourceCreateReference<"FromFlowPatternCreateContent", true>;

// The body that creates (FlowCreateBody) or updates (FlowUpdateBody) a flow: a pattern version to copy, a flow
// version to copy, or the content itself.
template <class FromPattern, class FromFlow, class Content, base::text::FixedText Name>
struct FlowBody {
    static constexpr std::string_view className = Name.view();
    std::optional<FromPattern> fromPattern;
    std::optional<FromFlow> fromFlow;
    std::optional<Content> flow;
    std::optional<RuntimeConfigurationForm> runtimeConfiguration;
    bool operator==(const FlowBody&) const = default;
    BOOST_DESCRIBE_CLASS(FlowBody, (), (fromPattern, fromFlow, flow, runtimeConfiguration), (), ())
};
using FlowCreateBody =
    FlowBody<FromFlowPatternCreateContent, FromFlowCreateContent, FlowCreateContent, "FlowCreateBody">;
using FlowUpdateBody =
    FlowBody<FromFlowPatternUpdateContent, FromFlowUpdateContent, FlowUpdateContent, "FlowUpdateBody">;

}  // namespace ostrel::platform::cli::flow::model
