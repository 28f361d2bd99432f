#pragma once

#include <boost/describe/enum.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/text/EnumText.h"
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
    using C = Category;
    return base::text::wireTexts<C>(
        {{C::SCHEMA, "schema"},
         {C::SCHEMAREFERENCE, "schemaReference"},
         {C::ARTIFACT, "artifact"},
         {C::ARTIFACTREFERENCE, "artifactReference"},
         {C::CATALOG, "catalog"},
         {C::CATALOGREFERENCE, "catalogReference"},
         {C::PIPELINETEMPLATE, "pipelineTemplate"},
         {C::PIPELINETEMPLATEREFERENCE, "pipelineTemplateReference"},
         {C::PIPELINETEMPLATEVERSION, "pipelineTemplateVersion"},
         {C::PIPELINETEMPLATEVERSIONREFERENCE, "pipelineTemplateVersionReference"},
         {C::PIPELINE, "pipeline"},
         {C::PIPELINEREFERENCE, "pipelineReference"},
         {C::PIPELINEVERSION, "pipelineVersion"},
         {C::PIPELINEVERSIONREFERENCE, "pipelineVersionReference"},
         {C::PIPELINEOPERATION, "pipelineOperation"},
         {C::SERVICE, "service"},
         {C::SERVICEREFERENCE, "serviceReference"},
         {C::SERVICECUSTOMIZATION, "serviceCustomization"},
         {C::SERVICECUSTOMIZATIONREFERENCE, "serviceCustomizationReference"},
         {C::ROUTINGCUSTOMIZATION, "routingCustomization"},
         {C::ROUTINGCUSTOMIZATIONREFERENCE, "routingCustomizationReference"},
         {C::SEARCHCUSTOMIZATION, "searchCustomization"},
         {C::SEARCHCUSTOMIZATIONREFERENCE, "searchCustomizationReference"},
         {C::FLOWRESOURCEEXTENSIONTEMPLATE, "flowResourceExtensionTemplate"},
         {C::FLOWRESOURCEEXTENSIONTEMPLATEREFERENCE, "flowResourceExtensionTemplateReference"},
         {C::FLOWRESOURCEEXTENSION, "flowResourceExtension"},
         {C::FLOWRESOURCEEXTENSIONREFERENCE, "flowResourceExtensionReference"},
         {C::WORKFLOW, "workflow"},
         {C::WORKFLOWREFERENCE, "workflowReference"},
         {C::ALL, "all"}});
}

// What becomes of a resource that a flow created when the flow, a version or a deployment goes away.
enum class DeletionPolicy { PERSIST, DELETEONFLOWVERSIONDELETE, DELETEONFLOWDELETE, DELETEONUNDEPLOY };
BOOST_DESCRIBE_ENUM(DeletionPolicy, PERSIST, DELETEONFLOWVERSIONDELETE, DELETEONFLOWDELETE, DELETEONUNDEPLOY)
constexpr auto enumWireTexts(DeletionPolicy) {
    using D = DeletionPolicy;
    return base::text::wireTexts<D>({{D::PERSIST, "persist"},
                                     {D::DELETEONFLOWVERSIONDELETE, "deleteOnFlowVersionDelete"},
                                     {D::DELETEONFLOWDELETE, "deleteOnFlowDelete"},
                                     {D::DELETEONUNDEPLOY, "deleteOnUndeploy"}});
}

enum class ConversionStrategy { ADD, REPLACE };
BOOST_DESCRIBE_ENUM(ConversionStrategy, ADD, REPLACE)
constexpr auto enumWireTexts(ConversionStrategy) {
    using C = ConversionStrategy;
    return base::text::wireTexts<C>({{C::ADD, "add"}, {C::REPLACE, "replace"}});
}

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
    using P = PlanState;
    return base::text::wireTexts<P>({{P::INREVIEW, "inReview"},
                                     {P::DEPLOYING, "deploying"},
                                     {P::DEPLOYINGWITHERRORS, "deployingWithErrors"},
                                     {P::DEPLOYINGRETIRED, "deployingRetired"},
                                     {P::DEPLOYED, "deployed"},
                                     {P::UNDEPLOYING, "undeploying"},
                                     {P::UNDEPLOYINGWITHERRORS, "undeployingWithErrors"},
                                     {P::UNDEPLOYINGRETIRED, "undeployingRetired"},
                                     {P::UNDEPLOYED, "undeployed"},
                                     {P::FAILED, "failed"}});
}

// The state of one change of a plan, and of all changes of one resource.
enum class DeltaState { PENDING, EXECUTING, COMPLETED, PROCESSING, INCOMPLETE, FAILED };
BOOST_DESCRIBE_ENUM(DeltaState, PENDING, EXECUTING, COMPLETED, PROCESSING, INCOMPLETE, FAILED)
constexpr auto enumWireTexts(DeltaState) {
    using D = DeltaState;
    return base::text::wireTexts<D>({{D::PENDING, "pending"},
                                     {D::EXECUTING, "executing"},
                                     {D::COMPLETED, "completed"},
                                     {D::PROCESSING, "processing"},
                                     {D::INCOMPLETE, "incomplete"},
                                     {D::FAILED, "failed"}});
}

// The kind of change that one plan delta makes.
enum class Operation { CREATE, RETRIEVE, UPDATE, DELETE, COMPARE, NONE };
BOOST_DESCRIBE_ENUM(Operation, CREATE, RETRIEVE, UPDATE, DELETE, COMPARE, NONE)
constexpr auto enumWireTexts(Operation) {
    using O = Operation;
    return base::text::wireTexts<O>({{O::CREATE, "create"},
                                     {O::RETRIEVE, "retrieve"},
                                     {O::UPDATE, "update"},
                                     {O::DELETE, "delete"},
                                     {O::COMPARE, "compare"},
                                     {O::NONE, "none"}});
}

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
    using O = OperationState;
    return base::text::wireTexts<O>({{O::READY, "ready"},
                                     {O::INITIALIZING, "initializing"},
                                     {O::IDLE, "idle"},
                                     {O::ACTIVATING, "activating"},
                                     {O::ACTIVATED, "activated"},
                                     {O::STARTINGTORUN, "startingToRun"},
                                     {O::RUNNING, "running"},
                                     {O::DEACTIVATING, "deactivating"},
                                     {O::DEACTIVATED, "deactivated"},
                                     {O::PAUSING, "pausing"},
                                     {O::PAUSED, "paused"},
                                     {O::RESUMING, "resuming"},
                                     {O::COMPLETED, "completed"},
                                     {O::ABORTING, "aborting"},
                                     {O::ABORTED, "aborted"},
                                     {O::FAILED, "failed"}});
}

// The kind of an operation run on a flow version.
enum class OperationType { CONFLATE, VALIDATE, REPAIR, VALIDATIONANDREPAIR, EXPORT };
BOOST_DESCRIBE_ENUM(OperationType, CONFLATE, VALIDATE, REPAIR, VALIDATIONANDREPAIR, EXPORT)
constexpr auto enumWireTexts(OperationType) {
    using O = OperationType;
    return base::text::wireTexts<O>({{O::CONFLATE, "conflate"},
                                     {O::VALIDATE, "validate"},
                                     {O::REPAIR, "repair"},
                                     {O::VALIDATIONANDREPAIR, "validationAndRepair"},
                                     {O::EXPORT, "export"}});
}

// The form of a runtime configuration, and the key that tells its forms apart.
enum class RuntimeConfigurationType { JSON, PROPERTIES };
BOOST_DESCRIBE_ENUM(RuntimeConfigurationType, JSON, PROPERTIES)
constexpr auto enumWireTexts(RuntimeConfigurationType) {
    using R = RuntimeConfigurationType;
    return base::text::wireTexts<R>({{R::JSON, "json"}, {R::PROPERTIES, "properties"}});
}

// An enumeration in an answer: a text that names no constant reads as absent.
template <base::text::TextEnum E>
records::LenientEnumFormat<E> jsonFormat(base::json::FormatTag<std::optional<E>>) {
    return {};
}

}  // namespace ostrel::platform::cli::flow::model
