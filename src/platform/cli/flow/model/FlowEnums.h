#pragma once

#include <boost/describe/enum.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/text/EnumText.h"
#include "base/text/LowerCaseEnum.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The closed sets of texts that the flow service's records carry. Each constant travels as its wire text
// (`base::text::enumText`); `records::fromValue<E>` gives the constant of a text, exactly, and fails with
// "Unexpected value 'text'" for any other; in an answer, a text that names no constant reads as absent.
namespace ostrel::platform::cli::flow::model {

// The kind of a resource of a flow or pattern; a kind ending in "Reference" names an existing resource by its ZRI.
enum class Category {
    SCHEMA,
    SCHEMAREFERENCE,
    ARTIFACT,
    ARTIFACTREFERENCE,
    CATALOG,
    CATALOGREFERENCE,
    PIPELINETEMPLATE,
    PIPELINETEMPLATEREFERENCE,
    PIPELINETEMPLATEVERSION,
    PIPELINETEMPLATEVERSIONREFERENCE,
    PIPELINE,
    PIPELINEREFERENCE,
    PIPELINEVERSION,
    PIPELINEVERSIONREFERENCE,
    PIPELINEOPERATION,
    SERVICE,
    SERVICEREFERENCE,
    SERVICECUSTOMIZATION,
    SERVICECUSTOMIZATIONREFERENCE,
    ROUTINGCUSTOMIZATION,
    ROUTINGCUSTOMIZATIONREFERENCE,
    SEARCHCUSTOMIZATION,
    SEARCHCUSTOMIZATIONREFERENCE,
    FLOWRESOURCEEXTENSIONTEMPLATE,
    FLOWRESOURCEEXTENSIONTEMPLATEREFERENCE,
    FLOWRESOURCEEXTENSION,
    FLOWRESOURCEEXTENSIONREFERENCE,
    WORKFLOW,
    WORKFLOWREFERENCE,
    ALL
};
BOOST_DESCRIBE_ENUM(Category, SCHEMA, SCHEMAREFERENCE, ARTIFACT, ARTIFACTREFERENCE, CATALOG, CATALOGREFERENCE,
                    PIPELINETEMPLATE, PIPELINETEMPLATEREFERENCE, PIPELINETEMPLATEVERSION,
                    PIPELINETEMPLATEVERSIONREFERENCE, PIPELINE, PIPELINEREFERENCE, PIPELINEVERSION,
                    PIPELINEVERSIONREFERENCE, PIPELINEOPERATION, SERVICE, SERVICEREFERENCE, SERVICECUSTOMIZATION,
                    SERVICECUSTOMIZATIONREFERENCE, ROUTINGCUSTOMIZATION, ROUTINGCUSTOMIZATIONREFERENCE,
                    SEARCHCUSTOMIZATION, SEARCHCUSTOMIZATIONREFERENCE, FLOWRESOURCEEXTENSIONTEMPLATE,
                    FLOWRESOURCEEXTENSIONTEMPLATEREFERENCE, FLOWRESOURCEEXTENSION, FLOWRESOURCEEXTENSIONREFERENCE,
                    WORKFLOW, WORKFLOWREFERENCE, ALL)
constexpr auto enumWireTexts(Category) {
    return base::text::wireTextsInOrder<Category>({"schema",
                                                   "schemaReference",
                                                   "artifact",
                                                   "artifactReference",
                                                   "catalog",
                                                   "catalogReference",
                                                   "pipelineTemplate",
                                                   "pipelineTemplateReference",
                                                   "pipelineTemplateVersion",
                                                   "pipelineTemplateVersionReference",
                                                   "pipeline",
                                                   "pipelineReference",
                                                   "pipelineVersion",
                                                   "pipelineVersionReference",
                                                   "pipelineOperation",
                                                   "service",
                                                   "serviceReference",
                                                   "serviceCustomization",
                                                   "serviceCustomizationReference",
                                                   "routingCustomization",
                                                   "routingCustomizationReference",
                                                   "searchCustomization",
                                                   "searchCustomizationReference",
                                                   "flowResourceExtensionTemplate",
                                                   "flowResourceExtensionTemplateReference",
                                                   "flowResourceExtension",
                                                   "flowResourceExtensionReference",
                                                   "workflow",
                                                   "workflowReference",
                                                   "all"});
}

// What becomes of a resource that a flow created when the flow, a version or a deployment goes away.
enum class DeletionPolicy { PERSIST, DELETEONFLOWVERSIONDELETE, DELETEONFLOWDELETE, DELETEONUNDEPLOY };
BOOST_DESCRIBE_ENUM(DeletionPolicy, PERSIST, DELETEONFLOWVERSIONDELETE, DELETEONFLOWDELETE, DELETEONUNDEPLOY)
constexpr auto enumWireTexts(DeletionPolicy) {
    return base::text::wireTextsInOrder<DeletionPolicy>(
        {"persist", "deleteOnFlowVersionDelete", "deleteOnFlowDelete", "deleteOnUndeploy"});
}

QEV_LOWERCASE_ENUM(ConversionStrategy, ADD, REPLACE)

// The state of a deployment or undeployment plan.
enum class PlanState {
    INREVIEW,
    DEPLOYING,
    DEPLOYINGWITHERRORS,
    DEPLOYINGRETIRED,
    DEPLOYED,
    UNDEPLOYING,
    UNDEPLOYINGWITHERRORS,
    UNDEPLOYINGRETIRED,
    UNDEPLOYED,
    FAILED
};
BOOST_DESCRIBE_ENUM(PlanState, INREVIEW, DEPLOYING, DEPLOYINGWITHERRORS, DEPLOYINGRETIRED, DEPLOYED, UNDEPLOYING,
                    UNDEPLOYINGWITHERRORS, UNDEPLOYINGRETIRED, UNDEPLOYED, FAILED)
constexpr auto enumWireTexts(PlanState) {
    return base::text::wireTextsInOrder<PlanState>({"inReview", "deploying", "deployingWithErrors", "deployingRetired",
                                                    "deployed", "undeploying", "undeployingWithErrors",
                                                    "undeployingRetired", "undeployed", "failed"});
}

// The state of one change of a plan, and of all changes of one resource.
QEV_LOWERCASE_ENUM(DeltaState, PENDING, EXECUTING, COMPLETED, PROCESSING, INCOMPLETE, FAILED)

// The kind of change that one plan delta makes.
QEV_LOWERCASE_ENUM(Operation, CREATE, RETRIEVE, UPDATE, DELETE, COMPARE, NONE)

// The state of an operation run on a flow version.
enum class OperationState {
    READY,
    INITIALIZING,
    IDLE,
    ACTIVATING,
    ACTIVATED,
    STARTINGTORUN,
    RUNNING,
    DEACTIVATING,
    DEACTIVATED,
    PAUSING,
    PAUSED,
    RESUMING,
    COMPLETED,
    ABORTING,
    ABORTED,
    FAILED
};
BOOST_DESCRIBE_ENUM(OperationState, READY, INITIALIZING, IDLE, ACTIVATING, ACTIVATED, STARTINGTORUN, RUNNING,
                    DEACTIVATING, DEACTIVATED, PAUSING, PAUSED, RESUMING, COMPLETED, ABORTING, ABORTED, FAILED)
constexpr auto enumWireTexts(OperationState) {
    return base::text::wireTextsInOrder<OperationState>(
        {"ready", "initializing", "idle", "activating", "activated", "startingToRun", "running", "deactivating",
         "deactivated", "pausing", "paused", "resuming", "completed", "aborting", "aborted", "failed"});
}

// The kind of an operation run on a flow version.
enum class OperationType { CONFLATE, VALIDATE, REPAIR, VALIDATIONANDREPAIR, EXPORT };
BOOST_DESCRIBE_ENUM(OperationType, CONFLATE, VALIDATE, REPAIR, VALIDATIONANDREPAIR, EXPORT)
constexpr auto enumWireTexts(OperationType) {
    return base::text::wireTextsInOrder<OperationType>(
        {"conflate", "validate", "repair", "validationAndRepair", "export"});
}

// The form of a runtime configuration, and the key that tells its forms apart.
QEV_LOWERCASE_ENUM(RuntimeConfigurationType, JSON, PROPERTIES)

// An enumeration in an answer: a text that names no constant reads as absent.
template <base::text::TextEnum E>
records::LenientEnumFormat<E> jsonFormat(base::json::FormatTag<std::optional<E>>) {
    return {};
}

}  // namespace ostrel::platform::cli::flow::model
