/*
 * Declares the requests on a project's operations as constants, each joining an HTTP method, a
 * path template and the descriptors of its arguments. Every placeholder in braces has a `path`
 * descriptor of the same name, in the order of the template, so a renamed placeholder has to be
 * changed in both places. The type named in the template brackets is the record the answer is read
 * into.
 */
#pragma once

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/mapmaking/model/HistoryRecords.h"
#include "platform/cli/mapmaking/model/OperationRecords.h"

// The processing operations of a map project (the processes of the commands). Path values are sent as one
// percent-encoded segment each ("/" stays "%2F"); deactivation is a POST without a body and without a content type.
namespace ostrel::platform::cli::mapmaking::api {

struct MapProcessingOperationsApi : apiclient::RestInterface {
    static inline const Declare declare{"MapProcessingOperationsApi", ACCEPT_JSON};
    // Built from `declare`, so it has to stay below it: static members of a class are initialised
    // in the order of their definitions, and the requests further down use both.
    static inline const Declare declareBody = declare.with(SEND_JSON);

    static inline const auto listOperations = declare.get<model::OperationsResponse>(
        "listOperations", "/mapProjects/{mapProjectZri}/operations", path("mapProjectZri"));
    static inline const auto getAvailableOperations = declare.get<model::OperationsMetadataResponse>(
        "getAvailableOperations", "/mapProjects/{mapProjectZri}/operationsMetadata", path("mapProjectZri"));
    static inline const auto getOperation =
        declare.get<model::OperationStatus>("getOperation", "/mapProjects/{mapProjectZri}/operations/{operation}",
                                            path("mapProjectZri"), path("operation"));
    static inline const auto activateOperation = declareBody.post<model::OperationStatus>(
        "activateOperation", "/mapProjects/{mapProjectZri}/operations/{operation}/activate", path("mapProjectZri"),
        path("operation"), orderedBody<model::ActivationRequestBody>("ActivationRequestBody"));
    // Goes through `declare` and not `declareBody`, unlike the activation above, because it has no
    // body to describe.
    static inline const auto deactivateOperation = declare.post<model::OperationStatus>(
        "deactivateOperation", "/mapProjects/{mapProjectZri}/operations/{operation}/deactivate", path("mapProjectZri"),
        path("operation"));
    static inline const auto getLogs = declare.get<model::InlineResponse200>(
        "getLogs", "/mapProjects/{mapProjectZri}/operations/{operation}/logs", path("mapProjectZri"), path("operation"),
        text("runId"), number("offset"), number("limit"), flag("verbose"));
    static inline const auto getOperationRunDetails = declare.get<model::OperationRunDetails>(
        "getOperationRunDetails", "/mapProjects/{mapProjectZri}/operations/{operation}/runDetails",
        path("mapProjectZri"), path("operation"), text("runId"));
    // Here the operation is a text argument instead of a path segment, since the path addresses
    // the history of the whole project.
    static inline const auto getOperationsHistory = declare.get<model::OperationsHistoryListResponse>(
        "getOperationsHistory", "/mapProjects/{mapProjectZri}/operationsHistory", path("mapProjectZri"),
        number("limit"), text("pageToken"), text("operation"));
};

}  // namespace ostrel::platform::cli::mapmaking::api
