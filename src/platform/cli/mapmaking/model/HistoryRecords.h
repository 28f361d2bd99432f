/*
 * Holds the JSON of the rarer map-making requests in plain records whose members are optional,
 * untyped JSON values, so a key fits whatever type the service sends. Each record is described to
 * Boost.Describe, which lets generic code walk its members by name, and carries its own text name.
 * The protection body is the exception: its one member is a typed boolean.
 */
#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <optional>
#include <string_view>

#include "base/json/JsonRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The answers and bodies of the map-making requests that no command makes (logs, run details, histories,
// activities, branch setup, protection): their keys only, each holding the JSON value that was sent.
namespace ostrel::platform::cli::mapmaking::model {

using Json = std::optional<boost::json::value>;

// The answer of the operation logs.
struct InlineResponse200 {
    static constexpr std::string_view className = "InlineResponse200";
    // An empty optional and one that holds a JSON null are different values, and `==` tells them
    // apart.
    Json total, limit, count, items, nextOffset, previousOffset, next;
    bool operator==(const InlineResponse200&) const = default;
};
// A member missing from this list still compiles and still counts in `==`, but code that walks the
// description never sees it.
BOOST_DESCRIBE_STRUCT(InlineResponse200, (), (total, limit, count, items, nextOffset, previousOffset, next))

struct OperationRunDetails {
    static constexpr std::string_view className = "OperationRunDetails";
    // The pair gives the member name first and the JSON key second; the first must match the name
    // in the description.
    static constexpr base::json::Rename jsonNames[] = {{"_configuration", "configuration"}};
    Json operation, mode, _configuration, state, userId, clientId, progress, supportUrl, dashboardUrl, errorDetails,
        ended, started, inputs, outputs;
    bool operator==(const OperationRunDetails&) const = default;
};
BOOST_DESCRIBE_STRUCT(OperationRunDetails, (),
                      (operation, mode, _configuration, state, userId, clientId, progress, supportUrl, dashboardUrl,
                       errorDetails, ended, started, inputs, outputs))

struct OperationsHistoryListResponse {
    static constexpr std::string_view className = "OperationsHistoryListResponse";
    Json limit, nextPageToken, previousPageToken, items;
    bool operator==(const OperationsHistoryListResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(OperationsHistoryListResponse, (), (limit, nextPageToken, previousPageToken, items))

struct ProjectActivityListResponse {
    static constexpr std::string_view className = "ProjectActivityListResponse";
    Json limit, nextPageToken, previousPageToken, items;
    bool operator==(const ProjectActivityListResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectActivityListResponse, (), (limit, nextPageToken, previousPageToken, items))

struct BranchProjectSetupRequestBody {
    static constexpr std::string_view className = "BranchProjectSetupRequestBody";
    static constexpr base::json::Rename jsonNames[] = {{"_configuration", "configuration"}};
    Json _configuration;
    bool operator==(const BranchProjectSetupRequestBody&) const = default;
};
BOOST_DESCRIBE_STRUCT(BranchProjectSetupRequestBody, (), (_configuration))

// The protection of a project against deletion.
struct MapProjectPatchRequestBody {
    static constexpr std::string_view className = "MapProjectPatchRequestBody";
    // Three states: unset, false and true. Testing the optional itself is true for a held false,
    // so read the value.
    std::optional<bool> isProtected;
    bool operator==(const MapProjectPatchRequestBody&) const = default;
};
BOOST_DESCRIBE_STRUCT(MapProjectPatchRequestBody, (), (isProtected))

}  // namespace ostrel::platform::cli::mapmaking::model
