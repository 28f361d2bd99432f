/*
 * Typed records for the operations of a project: status with progress and error, metadata of what
 * can be started, and the activation body. Enumerations pair their constants with wire texts, and
 * small static tables beside the members name the keys to rename, the members that start with a
 * default and those written even when absent. The Boost.Describe lists expose the members to
 * generic code, so members, tables and lists have to change together.
 */
#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/apiclient/RecordValueTypes.h"
#include "platform/cli/mapmaking/model/CatalogRecords.h"
#include "platform/cli/mapmaking/model/ProjectRecords.h"

// The processing operations of a map project (the processes of the commands): their states, their descriptions and
// the body that activates one. Required members are written as null when absent, optional ones left out; an
// enumeration text that names no constant reads as absent (a status of a state added later reads without a state).
namespace ostrel::platform::cli::mapmaking::model {

using records::jsonFormat;
using records::OffsetDateTime;

// The order is tied to the text list below: the tenth constant, BOOTSTRAPFAILED, takes the tenth
// text, "bootstrapFailed". Add or move a constant in both places at once.
BOOST_DEFINE_ENUM_CLASS(OperationStateEnum, INITIALIZING, ACTIVATING, RUNNING, DEACTIVATING, PAUSING, PAUSED, COMPLETED,
                        FAILED, IDLE, BOOTSTRAPFAILED, DELETIONFAILED, STARTINGTORUN, CANCELED, UNAVAILABLE, DELETING,
                        DELETED, READY, SCHEDULED)
constexpr auto enumWireTexts(OperationStateEnum) {
    // The texts are spelled out because some have capitals inside: lower-casing STARTINGTORUN
    // would give "startingtorun", not "startingToRun".
    return base::text::wireTextsInOrder<OperationStateEnum>(
        {"initializing", "activating", "running", "deactivating", "pausing", "paused", "completed", "failed", "idle",
         "bootstrapFailed", "deletionFailed", "startingToRun", "canceled", "unavailable", "deleting", "deleted",
         "ready", "scheduled"});
}

BOOST_DEFINE_ENUM_CLASS(OperatingModeEnum, ONDEMAND, ONTHEFLY)
constexpr auto enumWireTexts(OperatingModeEnum) {
    // Paired by position as well, so swapping the two texts would silently exchange the modes.
    return base::text::wireTextsInOrder<OperatingModeEnum>({"onDemand", "onTheFly"});
}

struct OperationProgress {
    static constexpr std::string_view className = "OperationProgress";
    // With nothing set, these three keys are written as null, while itemsPerMinute, itemsTotal and
    // details are left out.
    static constexpr std::string_view jsonAlwaysWritten[] = {"itemType", "modified", "itemsProcessed"};
    enum class ItemTypeEnum { FEATURE, STEP };
    // Both wire texts are just the lower-cased constants, "feature" and "step", so no ordered text
    // list is needed; a constant whose text has an inner capital would need one.
    BOOST_DESCRIBE_NESTED_ENUM(ItemTypeEnum, FEATURE, STEP)
    friend constexpr auto enumWireTexts(ItemTypeEnum) { return base::text::wireTextsInLowerCase<ItemTypeEnum>(); }

    std::optional<ItemTypeEnum> itemType;
    std::optional<double> itemsPerMinute;  // in the last sliding one-minute window
    std::optional<OffsetDateTime> modified;
    std::optional<std::int32_t> itemsProcessed;
    // Can be absent while itemsProcessed is known, so check it before working out a share done.
    std::optional<std::int32_t> itemsTotal;
    std::optional<std::string> details;
    bool operator==(const OperationProgress&) const = default;
};
BOOST_DESCRIBE_STRUCT(OperationProgress, (), (itemType, itemsPerMinute, modified, itemsProcessed, itemsTotal, details))

// The details of the error that stopped an operation.
struct ErrorResponse {
    static constexpr std::string_view className = "ErrorResponse";
    // Names all six members, so an error record is written with its full set of keys, null where
    // nothing is held.
    static constexpr std::string_view jsonAlwaysWritten[] = {"title", "status", "code",
                                                             "cause", "action", "correlationId"};
    std::optional<std::string> title;
    std::optional<std::int32_t> status;
    std::optional<std::string> code;
    std::optional<std::string> cause;
    std::optional<std::string> action;
    std::optional<std::string> correlationId;
    bool operator==(const ErrorResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ErrorResponse, (), (title, status, code, cause, action, correlationId))

// The state and progress of one processing operation of a project.
struct OperationStatus {
    static constexpr std::string_view className = "OperationStatus";
    static constexpr base::json::Rename jsonNames[] = {{"_configuration", "configuration"}};
    // Goes with the initializer of `nextActions` below: a status without that key reads as an
    // empty list. The tables use member names, not JSON keys, as the `_configuration` entry in
    // ProjectStatus shows.
    static constexpr std::string_view jsonDefaults[] = {"nextActions"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"operation",    "mode",     "state",
                                                             "stateStarted", "progress", "nextActions"};
    std::optional<std::string> operation;
    std::optional<OperatingModeEnum> mode;
    std::optional<JsonObject> _configuration;
    // Empty both when the key is missing and when its text is unknown. Comparing an empty optional
    // with a constant gives false, so a test for COMPLETED does not match, and neither does one
    // for FAILED.
    std::optional<OperationStateEnum> state;
    std::optional<OffsetDateTime> stateStarted;
    std::optional<std::string> userId;
    std::optional<std::string> clientId;
    std::optional<OperationProgress> progress;
    // Starts as an empty list but can still be reset to no value; the two differ in `==`, so check
    // before dereferencing.
    std::optional<std::vector<std::string>> nextActions = std::vector<std::string>{};
    std::optional<std::string> supportUrl;
    std::optional<std::string> dashboardUrl;
    // Unlike `nextActions`, inputs and outputs start with no value, which keeps "not reported"
    // apart from an empty list.
    std::optional<std::vector<ResourceReferenceFormatWithVersion>> inputs;
    std::optional<std::vector<ResourceReferenceFormatWithVersion>> outputs;
    std::optional<bool> exclusive;  // a hint to run nothing else meanwhile, not a lock
    std::optional<ErrorResponse> errorDetails;
    bool operator==(const OperationStatus&) const = default;
};
BOOST_DESCRIBE_STRUCT(OperationStatus, (),
                      (operation, mode, _configuration, state, stateStarted, userId, clientId, progress, nextActions,
                       supportUrl, dashboardUrl, inputs, outputs, exclusive, errorDetails))

using OperationsResponse = ItemsListing<OperationStatus, "OperationsResponse">;

// The description of one operation that a project offers; `activateConfigurationSchema` is the JSON Schema of the
// activation body's configuration, held as read.
struct OperationMetadata {
    static constexpr std::string_view className = "OperationMetadata";
    static constexpr std::string_view jsonDefaults[] = {"supportedModes", "phases"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"operation", "name", "description", "supportedModes",
                                                             "phases"};
    std::optional<std::string> operation;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> documentationUrl;
    // The elements are optional so that an unknown mode keeps its place: "onDemand" followed by an
    // unknown text reads as two elements, the second empty. Check each element before using it.
    std::optional<std::vector<std::optional<OperatingModeEnum>>> supportedModes =
        std::vector<std::optional<OperatingModeEnum>>{};
    std::optional<std::vector<std::optional<MapJourneyPhaseEnum>>> phases =
        std::vector<std::optional<MapJourneyPhaseEnum>>{};
    std::optional<std::vector<ResourceReferenceFormat>> inputs;
    std::optional<std::vector<ResourceReferenceFormat>> outputs;
    std::optional<JsonObject> activateConfigurationSchema;
    bool operator==(const OperationMetadata&) const = default;
};
BOOST_DESCRIBE_STRUCT(OperationMetadata, (),
                      (operation, name, description, documentationUrl, supportedModes, phases, inputs, outputs,
                       activateConfigurationSchema))

using OperationsMetadataResponse = ItemsListing<OperationMetadata, "OperationsMetadataResponse">;

// The body of the activation request, written in the order operation, mode, configuration.
struct ActivationRequestBody {
    static constexpr std::string_view className = "ActivationRequestBody";
    // There is no always-written table here, so unset members are left out: a body with only
    // `operation` set is written with that single key.
    static constexpr base::json::Rename jsonNames[] = {{"_configuration", "configuration"}};
    std::optional<std::string> operation;
    std::optional<OperatingModeEnum> mode;
    std::optional<JsonObject> _configuration;
    bool operator==(const ActivationRequestBody&) const = default;
};
// Keep the list in this order, which is the one promised for the written body.
BOOST_DESCRIBE_STRUCT(ActivationRequestBody, (), (operation, mode, _configuration))

}  // namespace ostrel::platform::cli::mapmaking::model
