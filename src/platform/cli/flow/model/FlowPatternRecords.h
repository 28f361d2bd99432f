#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/flow/model/FlowRecords.h"

// Flow patterns: versioned generic flows from which flows are made. The records that a pattern shares with a flow
// (detail, summary, source references, contents) are in FlowRecords.h.
namespace ostrel::platform::cli::flow::model {

// One pattern at one version: the keys of Flow with pattern resources, and the default runtime configuration with
// the schema it accepts in place of `runtimeConfiguration`.
struct FlowPattern : FlowHeadFields {
    static constexpr std::string_view className = "FlowPattern";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name",      "zri",     "versionId",
                                                             "resources", "creator", "created"};
    static constexpr std::string_view jsonDefaults[] = {"resources"};
    std::optional<std::vector<FlowPatternResource>> resources = std::vector<FlowPatternResource>{};
    std::optional<FlowTopology> topology;
    std::optional<RuntimeConfigurationForm> defaultRuntimeConfiguration;
    std::optional<RuntimeConfigurationSchema> runtimeConfigurationSchema;
    std::optional<std::string> creator;
    std::optional<DateTime> created;
    bool operator==(const FlowPattern&) const = default;
};
BOOST_DESCRIBE_STRUCT(FlowPattern, (FlowHeadFields),
                      (resources, topology, defaultRuntimeConfiguration, runtimeConfigurationSchema, creator, created))

// The body that creates (FlowPatternCreateBody) or updates (FlowPatternUpdateBody) a pattern: a pattern version to
// copy, a flow version to copy, or the content itself.
template <class FromPattern, class FromFlow, class Content, base::text::FixedText Name>
struct FlowPatternBody {
    static constexpr std::string_view className = Name.view();
    std::optional<FromPattern> fromPattern;
    std::optional<FromFlow> fromFlow;
    std::optional<Content> flow;
    std::optional<RuntimeConfigurationForm> defaultRuntimeConfiguration;
    std::optional<RuntimeConfigurationSchema> runtimeConfigurationSchema;
    bool operator==(const FlowPatternBody&) const = default;
    BOOST_DESCRIBE_CLASS(FlowPatternBody, (),
                         (fromPattern, fromFlow, flow, defaultRuntimeConfiguration, runtimeConfigurationSchema), (), ())
};
using FlowPatternCreateBody =
    FlowPatternBody<FromFlowPatternCreateContent, FromFlowCreateContent, FlowCreateContent, "FlowPatternCreateBody">;
using FlowPatternUpdateBody =
    FlowPatternBody<FromFlowPatternUpdateContent, FromFlowUpdateContent, FlowUpdateContent, "FlowPatternUpdateBody">;

}  // namespace ostrel::platform::cli::flow::model
