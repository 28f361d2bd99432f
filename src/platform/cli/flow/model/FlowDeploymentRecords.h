#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/flow/model/FlowEnums.h"
#include "platform/cli/flow/model/FlowRecordFormat.h"
#include "platform/cli/flow/model/FlowResourceRecords.h"

// Deployments and undeployments of a flow version: the plan that the service computes from the settings, its
// entries with their changes, the platform object of every resource, the list entries and the status. An
// undeployment record mirrors its deployment twin; the twins are distinct types that never compare equal.
namespace ostrel::platform::cli::flow::model {

// How the service keeps a plan: its store keeps it `ttl` seconds after its last update (one day in a new record;
// the client applies no bound), and the environment it goes into ("dev", "int", "sit", "cit", "prd").
template <base::text::FixedText Name>
struct PlanSettings : ConversionFields {
    static constexpr std::string_view className = Name.view();
    std::optional<std::int32_t> ttl = 86400;
    std::optional<std::string> deploymentEnvironment;
    bool operator==(const PlanSettings&) const = default;
    BOOST_DESCRIBE_CLASS(PlanSettings, (ConversionFields), (ttl, deploymentEnvironment), (), ())
};
using FlowDeploymentSettings = PlanSettings<"FlowDeploymentSettings">;
using FlowUndeploymentSettings = PlanSettings<"FlowUndeploymentSettings">;

// One change of one quantity in a plan entry: `oldValue` goes with an update or a delete, `newValue` with an update
// or a create.
template <base::text::FixedText Name>
struct PlanDelta {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonAlwaysWritten[] = {"name", "operation", "state"};
    std::optional<std::string> name;
    std::optional<std::string> oldValue;
    std::optional<std::string> newValue;
    std::optional<Operation> operation;
    std::optional<DeltaState> state;
    std::optional<std::string> errorMessage;
    bool operator==(const PlanDelta&) const = default;
    BOOST_DESCRIBE_CLASS(PlanDelta, (), (name, oldValue, newValue, operation, state, errorMessage), (), ())
};
using FlowDeploymentPlanDelta = PlanDelta<"FlowDeploymentPlanDelta">;
using FlowUndeploymentPlanDelta = PlanDelta<"FlowUndeploymentPlanDelta">;

// One resource of the flow and its platform object: the first fields of a plan entry and a platform state.
struct ResourceObjectFields {
    using FieldSetOf = ResourceObjectFields;
    std::optional<Category> category;
    std::optional<std::string> resourceId;
    std::optional<std::string> physicalId;
    std::optional<std::string> physicalVersion;
    bool operator==(const ResourceObjectFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResourceObjectFields, (), (category, resourceId, physicalId, physicalVersion))

// One entry of a plan: one resource of the flow, the state of all its changes and its platform object once there.
template <class Delta, base::text::FixedText Name>
struct PlanEntry : ResourceObjectFields {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonAlwaysWritten[] = {"category", "resourceId", "aggregateState", "deltas"};
    static constexpr std::string_view jsonDefaults[] = {"deltas"};
    std::optional<DeltaState> aggregateState;
    std::optional<std::string> errorMessage;
    std::optional<std::vector<Delta>> deltas = std::vector<Delta>{};
    bool operator==(const PlanEntry&) const = default;
    BOOST_DESCRIBE_CLASS(PlanEntry, (ResourceObjectFields), (aggregateState, errorMessage, deltas), (), ())
};
using FlowDeploymentPlan = PlanEntry<FlowDeploymentPlanDelta, "FlowDeploymentPlan">;
using FlowUndeploymentPlan = PlanEntry<FlowUndeploymentPlanDelta, "FlowUndeploymentPlan">;

// The platform object of one resource of the flow.
template <base::text::FixedText Name>
struct PlatformState : ResourceObjectFields {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonAlwaysWritten[] = {"category", "resourceId"};
    bool operator==(const PlatformState&) const = default;
    BOOST_DESCRIBE_CLASS(PlatformState, (ResourceObjectFields), (), (), ())
};
using FlowDeploymentPlatformState = PlatformState<"FlowDeploymentPlatformState">;
using FlowUndeploymentPlatformState = PlatformState<"FlowUndeploymentPlatformState">;

// The id of a deployment, and the keys a deployment in a list writes as null when absent.
struct DeploymentId {
    using FieldSetOf = DeploymentId;
    static constexpr std::string_view idKey = "deploymentId";
    static constexpr std::string_view summaryAlwaysWritten[] = {"deploymentId", "created", "state"};
    std::optional<std::string> deploymentId;
    bool operator==(const DeploymentId&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeploymentId, (), (deploymentId))

// The id of an undeployment; an undeployment in a list always writes its `creator`.
struct UndeploymentId {
    using FieldSetOf = UndeploymentId;
    static constexpr std::string_view idKey = "undeploymentId";
    static constexpr std::string_view summaryAlwaysWritten[] = {"undeploymentId", "creator", "created", "state"};
    std::optional<std::string> undeploymentId;
    bool operator==(const UndeploymentId&) const = default;
};
BOOST_DESCRIBE_STRUCT(UndeploymentId, (), (undeploymentId))

// The keys that a plan starts with: its flow version and its own id (`Id`).
template <class Id>
struct PlanKeys : FlowVersionFields, Id {
    using FieldSetOf = PlanKeys;
    using IdField = Id;
    bool operator==(const PlanKeys&) const = default;
    BOOST_DESCRIBE_CLASS(PlanKeys, (FlowVersionFields, Id), (), (), ())
};
using DeploymentKeys = PlanKeys<DeploymentId>;
using UndeploymentKeys = PlanKeys<UndeploymentId>;

// One plan of a flow version after its keys (`Keys`): its settings, progress counters, its entries (`plans`, one per
// resource it touches) and the platform object of every resource of the flow (`platformStates`).
template <class Keys, class Settings, class Entry, class State, base::text::FixedText Name>
struct FlowPlan : Keys {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonAlwaysWritten[] = {
        "zri", "versionId", Keys::IdField::idKey, "creator", "created", "planState", "plans", "platformStates"};
    static constexpr std::string_view jsonDefaults[] = {"plans", "platformStates"};
    std::optional<Settings> settings;
    std::optional<std::string> creator;
    std::optional<DateTime> created;
    std::optional<DateTime> started;
    // Seconds spent executing; absent in inReview, failed, deployingRetired and undeployingRetired.
    std::optional<std::int32_t> duration;
    std::optional<std::int64_t> progress;
    std::optional<std::int64_t> estimatedTimeRemaining;
    std::optional<std::int64_t> totalResources;
    std::optional<std::int64_t> createdResources;
    std::optional<std::int64_t> failedResources;
    std::optional<std::int64_t> updatedResources;
    std::optional<std::int64_t> deletedResources;
    std::optional<PlanState> planState;
    std::optional<std::vector<Entry>> plans = std::vector<Entry>{};
    std::optional<std::vector<State>> platformStates = std::vector<State>{};
    bool operator==(const FlowPlan&) const = default;
    BOOST_DESCRIBE_CLASS(FlowPlan, (Keys),
                         (settings, creator, created, started, duration, progress, estimatedTimeRemaining,
                          totalResources, createdResources, failedResources, updatedResources, deletedResources,
                          planState, plans, platformStates),
                         (), ())
};

// One deployment of a flow version.
using FlowDeployment = FlowPlan<DeploymentKeys, FlowDeploymentSettings, FlowDeploymentPlan,
                                FlowDeploymentPlatformState, "FlowDeployment">;

// One undeployment of a flow version; an entry keeps its `physicalId` until its resource is undeployed.
using FlowUndeployment = FlowPlan<UndeploymentKeys, FlowUndeploymentSettings, FlowUndeploymentPlan,
                                  FlowUndeploymentPlatformState, "FlowUndeployment">;

// A plan in a list (FlowDeploymentSummary, FlowUndeploymentSummary): its id (`Id`) and progress.
template <class Id, base::text::FixedText Name>
struct PlanSummary : Id {
    static constexpr std::string_view className = Name.view();
    static constexpr const auto& jsonAlwaysWritten = Id::summaryAlwaysWritten;
    std::optional<std::string> creator;
    std::optional<DateTime> created;
    std::optional<DateTime> started;
    std::optional<std::int32_t> duration;
    std::optional<PlanState> state;
    bool operator==(const PlanSummary&) const = default;
    BOOST_DESCRIBE_CLASS(PlanSummary, (Id), (creator, created, started, duration, state), (), ())
};
using FlowDeploymentSummary = PlanSummary<DeploymentId, "FlowDeploymentSummary">;
using FlowUndeploymentSummary = PlanSummary<UndeploymentId, "FlowUndeploymentSummary">;

// The status of a plan (FlowDeploymentStatus, FlowUndeploymentStatus); while a deployment is "processing" the flow
// cannot be undeployed.
template <class Keys, base::text::FixedText Name>
struct PlanStatus : Keys {
    static constexpr std::string_view className = Name.view();
    std::optional<std::string> status;
    bool operator==(const PlanStatus&) const = default;
    BOOST_DESCRIBE_CLASS(PlanStatus, (Keys), (status), (), ())
};
using FlowDeploymentStatus = PlanStatus<DeploymentKeys, "FlowDeploymentStatus">;
using FlowUndeploymentStatus = PlanStatus<UndeploymentKeys, "FlowUndeploymentStatus">;

}  // namespace ostrel::platform::cli::flow::model
