// The records and enumerations of the flow service: their JSON forms (declared key order, required keys as null,
// optional keys left out, starting values, unknown keys and enumeration texts, the two forms of a runtime
// configuration), equality, hash codes and text forms.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/flow/ApiClient.h"
#include "platform/cli/flow/model/FlowPatternRecords.h"
#include "platform/cli/flow/model/FlowQueryResults.h"

namespace {

using support::ordered;
using support::readBack;
using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::flow::model;

TEST(FlowRecordsTest, NewRecordsAndTheirJson) {
    support::checkCases({
        {"a flow with only a name: the required keys as null, resources an empty list",
         [] {
             Flow flow;
             flow.name = "n";
             return ordered(flow);
         },
         R"({"name":"n","zri":null,"versionId":null,"resources":[],"creator":null,"created":null})"},
        {"new settings hold a day of retention", [] { return ordered(FlowDeploymentSettings{}); }, R"({"ttl":86400})"},
        {"the undeployment twin too", [] { return ordered(FlowUndeploymentSettings{}); }, R"({"ttl":86400})"},
        {"a retention beyond a day is sent as it is",
         [] {
             FlowDeploymentSettings settings;
             settings.ttl = 90000;
             settings.deploymentEnvironment = "prd";
             settings.conversionOptions = std::map<std::string, std::string>{{"k", "v"}};
             return ordered(settings);
         },
         R"({"conversionOptions":{"k":"v"},"ttl":90000,"deploymentEnvironment":"prd"})"},
        {"policies start as deleteOnUndeploy", [] { return ordered(FlowResourcePolicies{}); },
         R"({"deletionPolicy":"deleteOnUndeploy"})"},
        {"a resource with only its id",
         [] {
             FlowResource resource;
             resource.resourceId = "r";
             return ordered(resource);
         },
         R"({"resourceId":"r","resourceSettings":null,"policies":null})"},
        {"an empty topology", [] { return ordered(FlowTopology{}); }, "{}"},
        {"an empty create body", [] { return ordered(FlowCreateBody{}); }, "{}"},
        {"create content with a name: resources first",
         [] {
             FlowCreateContent content;
             content.name = "n";
             return ordered(content);
         },
         R"({"resources":[],"name":"n"})"},
        {"empty update content", [] { return ordered(FlowUpdateContent{}); }, R"({"resources":[]})"},
        {"a flow source without a name leaves it out", [] { return ordered(FromFlowCreateContent{}); },
         R"({"zri":null,"versionId":null})"},
        {"a pattern source writes its name", [] { return ordered(FromFlowPatternCreateContent{}); },
         R"({"zri":null,"versionId":null,"name":null})"},
        {"conversion options once one is put",
         [] {
             FromFlowUpdateContent source;
             putItem(source.conversionOptions, "a", "b");
             source.conversionStrategy = ConversionStrategy::REPLACE;
             return ordered(source);
         },
         R"({"conversionOptions":{"a":"b"},"conversionStrategy":"replace","zri":null,"versionId":null})"},
        {"a deployment summary without creator; an undeployment summary writes it",
         [] { return ordered(FlowDeploymentSummary{}) + ordered(FlowUndeploymentSummary{}); },
         R"({"deploymentId":null,"created":null,"state":null})"
         R"({"undeploymentId":null,"creator":null,"created":null,"state":null})"},
        {"a new deployment", [] { return ordered(FlowDeployment{}); },
         R"({"zri":null,"versionId":null,"deploymentId":null,"creator":null,"created":null,"planState":null,)"
         R"("plans":[],"platformStates":[]})"},
        {"a new pattern never has runtimeConfiguration", [] { return ordered(FlowPattern{}); },
         R"({"name":null,"zri":null,"versionId":null,"resources":[],"creator":null,"created":null})"},
        {"a new version summary has no lists", [] { return ordered(FlowVersionSummary{}); },
         R"({"versionId":null,"creator":null,"created":null})"},
        {"a new page", [] { return ordered(FlowQueryResults{}); },
         R"({"offset":0,"limit":20,"count":null,"total":null,"items":[]})"},
        {"an activation policy", [] { return ordered(ActivationPolicy{}); },
         R"({"scheduled":null,"highAvailability":null})"},
    });
}

TEST(FlowRecordsTest, AnswersReadBack) {
    support::checkCases({
        {"a flow without resources holds an empty list", [] { return readBack<Flow>(R"({"name":"f"})"); },
         R"({"name":"f","zri":null,"versionId":null,"resources":[],"creator":null,"created":null})"},
        {"resources null holds no list", [] { return readBack<Flow>(R"({"resources":null})"); },
         R"({"name":null,"zri":null,"versionId":null,"resources":null,"creator":null,"created":null})"},
        {"unknown keys are dropped; the version id stays text",
         [] {
             return readBack<FlowSummary>(
                 R"({"zri":"zri:o:flow:r:a:f","versionId":"latest","x":{"y":1},"created":"2024-01-02T03:04:05.678+02:00"})");
         },
         R"({"name":null,"zri":"zri:o:flow:r:a:f","versionId":"latest","creator":null,)"
         R"("created":"2024-01-02T03:04:05.678+02:00"})"},
        {"date-times are RFC 3339 with their offset, the seconds always written",
         [] {
             return readBack<FlowDeploymentSummary>(
                 R"({"created":"2024-01-02T03:04+01:00","started":"2024-01-02T03:04:05.5Z[UTC]"})");
         },
         R"({"deploymentId":null,"created":"2024-01-02T03:04:00+01:00","started":"2024-01-02T03:04:05.500Z","state":null})"},
        {"policies read from an empty object", [] { return readBack<FlowResourcePolicies>("{}"); },
         R"({"deletionPolicy":"deleteOnUndeploy"})"},
        {"a deletion policy null is absent",
         [] { return readBack<FlowResourcePolicies>(R"({"deletionPolicy":null})"); }, "{}"},
        {"an unknown category and deletion policy read as absent",
         [] {
             return readBack<FlowResource>(
                 R"({"resourceId":"r","resourceSettings":{"category":"queue","resourceKey":"k"},)"
                 R"("policies":{"deletionPolicy":"never","activationPolicy":{"scheduled":true,"highAvailability":false}}})");
         },
         R"({"resourceId":"r","resourceSettings":{"category":null,"resourceKey":"k"},)"
         R"("policies":{"activationPolicy":{"scheduled":true,"highAvailability":false}}})"},
        {"a link loses the members it does not declare",
         [] { return readBack<UILinkElement>(R"({"from":"a","to":"b","fromPort":"o","toPort":"i","points":[1,2]})"); },
         R"({"from":"a","to":"b","fromPort":"o","toPort":"i"})"},
        {"any JSON value loses null members at every depth; null list elements stay",
         [] {
             return readBack<FlowResourceSettings>(
                 R"({"category":"catalog","resource":{"a":null,"b":{"c":null,"d":[null,{"e":null}]},"f":1}})");
         },
         R"({"category":"catalog","resource":{"b":{"d":[null,{}]},"f":1}})"},
        {"a JSON runtime configuration keeps its null entries",
         [] { return readBack<Flow>(R"({"runtimeConfiguration":{"value":{"a":1,"b":null},"type":"json"}})"); },
         R"({"name":null,"zri":null,"versionId":null,"resources":[],)"
         R"("runtimeConfiguration":{"type":"json","value":{"a":1,"b":null}},"creator":null,"created":null})"},
        {"the long name chooses the form; the type stays absent",
         [] {
             return readBack<FlowUpdateContent>(
                 R"({"runtimeConfiguration":{"type":"RuntimeConfigurationJson","value":{"x":{"y":null}}}})");
         },
         R"({"resources":[],"runtimeConfiguration":{"type":null,"value":{"x":{}}}})"},
        {"a properties configuration",
         [] {
             return readBack<FlowUpdateContent>(R"({"runtimeConfiguration":{"type":"properties","value":"a=1\nb=2"}})");
         },
         R"({"resources":[],"runtimeConfiguration":{"type":"properties","value":"a=1\nb=2"}})"},
        {"without a type, or of another type, the configuration is absent",
         [] {
             return readBack<FlowUpdateContent>(R"({"runtimeConfiguration":{"value":{}}})") +
                    readBack<FlowUpdateContent>(R"({"runtimeConfiguration":{"type":"yaml","value":"a: 1"}})") +
                    readBack<FlowUpdateContent>(R"({"runtimeConfiguration":{"type":7}})");
         },
         R"({"resources":[]}{"resources":[]}{"resources":[]})"},
        {"a JSON configuration without value keeps an empty map",
         [] { return readBack<FlowCreateBody>(R"({"runtimeConfiguration":{"type":"json"}})"); },
         R"({"runtimeConfiguration":{"type":"json","value":{}}})"},
        {"a schema keeps every member, null ones left out",
         [] {
             return readBack<FlowPatternCreateBody>(
                 R"({"runtimeConfigurationSchema":{"$schema":"s","title":null,"x-own":{"a":[1,null]},"required":["a"]}})");
         },
         R"({"runtimeConfigurationSchema":{"$schema":"s","required":["a"],"x-own":{"a":[1,null]}}})"},
        {"a flow definition file read for an update drops name and description",
         [] {
             return readBack<FlowUpdateContent>(
                 R"({"name":"n","description":"d","resources":[{"resourceId":"r"}],"topology":{"nodes":[],"links":[]}})");
         },
         R"({"resources":[{"resourceId":"r","resourceSettings":null,"policies":null}],"topology":{"nodes":[],"links":[]}})"},
        {"a flow definition file without resources for a create",
         [] { return readBack<FlowCreateContent>(R"({"name":"n","id":"i"})"); },
         R"({"resources":[],"name":"n","id":"i"})"},
        {"a deployment without plans and platform states; an entry without deltas",
         [] {
             return readBack<FlowDeployment>(
                        R"({"zri":"z","versionId":"0","deploymentId":"latest","planState":"deploying","duration":12,)"
                        R"("progress":50,"settings":{"deploymentEnvironment":"dev"}})") +
                    readBack<FlowDeploymentPlan>(
                        R"({"category":"pipeline","resourceId":"p","aggregateState":"pending"})");
         },
         R"({"zri":"z","versionId":"0","deploymentId":"latest","settings":{"ttl":86400,"deploymentEnvironment":"dev"},)"
         R"("creator":null,"created":null,"duration":12,"progress":50,"planState":"deploying","plans":[],"platformStates":[]})"
         R"({"category":"pipeline","resourceId":"p","aggregateState":"pending","deltas":[]})"},
        {"a plan state outside the table reads as absent",
         [] { return readBack<FlowUndeployment>(R"({"undeploymentId":"3","planState":"paused"})"); },
         R"({"zri":null,"versionId":null,"undeploymentId":"3","creator":null,"created":null,"planState":null,)"
         R"("plans":[],"platformStates":[]})"},
        {"deltas and platform states",
         [] {
             return readBack<FlowUndeploymentPlan>(
                 R"({"deltas":[{"name":"n","oldValue":"1","operation":"delete","state":"failed","errorMessage":"e"}]})");
         },
         R"({"category":null,"resourceId":null,"aggregateState":null,)"
         R"("deltas":[{"name":"n","oldValue":"1","operation":"delete","state":"failed","errorMessage":"e"}]})"},
        {"a page without limit and items keeps 20 and an empty list",
         [] { return readBack<FlowDeploymentQueryResults>(R"({"offset":2,"count":0,"total":40})"); },
         R"({"offset":2,"limit":20,"count":0,"total":40,"items":[]})"},
        {"version summaries with their lists",
         [] {
             return readBack<FlowVersionQueryResults>(
                 R"({"items":[{"versionId":"1","deployments":[{"deploymentId":"0","state":"deployed","duration":3}],)"
                 R"("operations":[{"operationId":"0","operationType":"export","state":"startingToRun"}]}],"next":"?offset=1"})");
         },
         R"({"offset":0,"limit":20,"count":null,"total":null,"next":"?offset=1","items":[{"versionId":"1","creator":null,)"
         R"("created":null,"deployments":[{"deploymentId":"0","created":null,"duration":3,"state":"deployed"}],)"
         R"("operations":[{"zri":null,"versionId":null,"operationId":"0","operationType":"export",)"
         R"("state":"startingToRun","creator":null,"created":null}]}]})"},
        {"pattern version summaries drop the lists of flow versions",
         [] {
             return readBack<FlowPatternVersionQueryResults>(
                 R"({"items":[{"versionId":"2","comments":"c","deployments":[],"operations":[]}]})");
         },
         R"({"offset":0,"limit":20,"count":null,"total":null,"items":[{"comments":"c","versionId":"2","creator":null,"created":null}]})"},
        {"a pattern made from a definition file carries only its content",
         [] {
             FlowPatternCreateBody body;
             body.flow = base::json::readRecord<FlowCreateContent>(R"({"name":"p","description":"d"})");
             return ordered(body);
         },
         R"({"flow":{"resources":[],"name":"p","description":"d"}})"},
        {"a pattern with its default configuration and schema",
         [] {
             return readBack<FlowPattern>(
                 R"({"defaultRuntimeConfiguration":{"type":"json","value":{}},"runtimeConfiguration":{"type":"json"},)"
                 R"("runtimeConfigurationSchema":{},"resources":[{"resourceId":"r","physicalId":"x"}]})");
         },
         R"({"name":null,"zri":null,"versionId":null,"resources":[{"resourceId":"r","resourceSettings":null,"policies":null}],)"
         R"("defaultRuntimeConfiguration":{"type":"json","value":{}},"runtimeConfigurationSchema":{},"creator":null,"created":null})"},
    });
}

TEST(FlowRecordsTest, MalformedAnswersFail) {
    for (const std::string answer : {R"({"resources":{"resourceId":"r"}})", R"({"name":1})", R"({"name":)", "[]"}) {
        SCOPED_TRACE(answer);
        EXPECT_THROW(base::json::readRecord<Flow>(answer), base::json::JsonRecordException);
    }
    EXPECT_THROW(base::json::readRecord<FlowQueryResults>(R"({"items":{}})"), base::json::JsonRecordException);
    EXPECT_THROW(base::json::readRecord<FlowUpdateContent>(R"({"runtimeConfiguration":[]})"),
                 base::json::JsonRecordException);
}

// Every constant's text reads back to it, exactly; any other text, in another letter case too, fails.
template <class E>
void checkWireTexts(const std::vector<std::string>& texts) {
    const auto values = base::text::enumValues<E>();
    ASSERT_EQ(values.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(base::text::enumText(values[i]), texts[i]);
        EXPECT_EQ(records::fromValue<E>(texts[i]), values[i]);
        std::string other = texts[i];
        other[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(other[0])));
        try {
            records::fromValue<E>(other);
            ADD_FAILURE() << other;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), "Unexpected value '" + other + "'");
        }
    }
}

TEST(FlowRecordsTest, EnumerationTexts) {
    checkWireTexts<Category>({"schema",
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
    checkWireTexts<DeletionPolicy>({"persist", "deleteOnFlowVersionDelete", "deleteOnFlowDelete", "deleteOnUndeploy"});
    checkWireTexts<ConversionStrategy>({"add", "replace"});
    checkWireTexts<PlanState>({"inReview", "deploying", "deployingWithErrors", "deployingRetired", "deployed",
                               "undeploying", "undeployingWithErrors", "undeployingRetired", "undeployed", "failed"});
    checkWireTexts<DeltaState>({"pending", "executing", "completed", "processing", "incomplete", "failed"});
    checkWireTexts<Operation>({"create", "retrieve", "update", "delete", "compare", "none"});
    checkWireTexts<OperationState>({"ready", "initializing", "idle", "activating", "activated", "startingToRun",
                                    "running", "deactivating", "deactivated", "pausing", "paused", "resuming",
                                    "completed", "aborting", "aborted", "failed"});
    checkWireTexts<OperationType>({"conflate", "validate", "repair", "validationAndRepair", "export"});
    checkWireTexts<RuntimeConfigurationType>({"json", "properties"});
    try {
        records::fromValue<PlanState>(std::nullopt);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unexpected value 'null'");
    }
}

TEST(FlowRecordsTest, EqualityHashesAndTextForms) {
    EXPECT_EQ(FlowDeployment{}, FlowDeployment{});
    EXPECT_EQ(records::hashCode(FlowDeployment{}), records::hashCode(FlowDeployment{}));
    EXPECT_EQ(records::hashCode(Flow{}), records::hashCode(Flow{}));

    FlowDeploymentPlan a, b;
    a.resourceId = "a";
    b.resourceId = "b";
    FlowDeployment first, second;
    first.plans = {a, b};
    second.plans = {a, b};
    EXPECT_EQ(first, second);
    EXPECT_EQ(records::hashCode(first), records::hashCode(second));
    second.plans = {b, a};
    EXPECT_NE(first, second);

    Flow withList, withoutList;
    withoutList.resources.reset();
    EXPECT_NE(withList, withoutList);
    FlowResource resource;
    resource.resourceId = "r";
    addItem(withoutList.resources, resource);
    addItem(withList.resources, resource);
    EXPECT_EQ(withList, withoutList);
    addItem(withList.resources, FlowResource{});
    EXPECT_EQ(withList.resources->size(), 2u);

    RuntimeConfigurationJson json, other;
    json.type = RuntimeConfigurationType::JSON;
    other.type = RuntimeConfigurationType::PROPERTIES;
    EXPECT_NE(json, other);
    RuntimeConfigurationProperties properties;
    properties.type = RuntimeConfigurationType::JSON;
    EXPECT_NE(RuntimeConfigurationForm(json), RuntimeConfigurationForm(properties));

    ActivationPolicy policy;
    policy.scheduled = true;
    EXPECT_EQ(records::text(policy),
              "class ActivationPolicy {\n    scheduled: true\n    highAvailability: null\n"
              "    operationRequestOptions: null\n}");

    FlowDeployment deployment;
    deployment.settings = FlowDeploymentSettings{};
    deployment.plans = {a};
    EXPECT_EQ(records::text(deployment),
              "class FlowDeployment {\n"
              "    zri: null\n    versionId: null\n    deploymentId: null\n"
              "    settings: class FlowDeploymentSettings {\n"
              "        conversionOptions: null\n        conversionStrategy: null\n        ttl: 86400\n"
              "        deploymentEnvironment: null\n    }\n"
              "    creator: null\n    created: null\n    started: null\n    duration: null\n    progress: null\n"
              "    estimatedTimeRemaining: null\n    totalResources: null\n    createdResources: null\n"
              "    failedResources: null\n    updatedResources: null\n    deletedResources: null\n"
              "    planState: null\n"
              "    plans: [class FlowDeploymentPlan {\n"
              "        category: null\n        resourceId: a\n        physicalId: null\n        physicalVersion: null\n"
              "        aggregateState: null\n        errorMessage: null\n        deltas: []\n    }]\n"
              "    platformStates: []\n}");

    json.value = JsonMembers{{"a", 1}};
    EXPECT_EQ(records::text(json),
              "class RuntimeConfigurationJson {\n    class RuntimeConfiguration {\n        type: json\n    }\n"
              "    value: {a=1}\n}");
    FlowPattern pattern;
    pattern.runtimeConfigurationSchema = RuntimeConfigurationSchema{{{"title", "t"}}};
    EXPECT_NE(records::text(pattern).find("    runtimeConfigurationSchema: class RuntimeConfigurationSchema {\n"
                                          "        {title=t}\n    }\n"),
              std::string::npos)
        << records::text(pattern);
    EXPECT_EQ(records::text(FlowUndeploymentSummary{})
                  .rfind("class FlowUndeploymentSummary {\n    undeploymentId: null\n", 0),
              0u);
}

// Records whose fields come from several field sets: an answer's keys in any order are read, written back in the
// declared order, printed and hashed as if each record declared its fields itself.
template <class T>
std::string readTextAndHash(const std::string& answer) {
    const T record = base::json::readRecord<T>(answer);
    return ordered(record) + "\n" + records::text(record) + " #" + std::to_string(records::hashCode(record));
}

TEST(FlowRecordsTest, FieldsFromSeveralFieldSetsKeepTheirOrder) {
    support::checkCases({
        {"a pattern source for a create",
         [] {
             return readTextAndHash<FromFlowPatternCreateContent>(
                 R"({"id":"i","description":"d","name":"n","versionId":"v","zri":"z","conversionStrategy":"replace",)"
                 R"("conversionOptions":{"a":"b"}})");
         },
         R"({"conversionOptions":{"a":"b"},"conversionStrategy":"replace","zri":"z","versionId":"v","name":"n",)"
         R"("description":"d","id":"i"})"
         "\nclass FromFlowPatternCreateContent {\n    conversionOptions: {a=b}\n    conversionStrategy: replace\n"
         "    zri: z\n    versionId: v\n    name: n\n    description: d\n    id: i\n} #-1350689467"},
        {"a flow in a list",
         [] {
             return readTextAndHash<FlowSummary>(
                 R"({"created":"2024-01-02T03:04:05Z","creator":"c","versionId":"3","zri":"z","thumbnail":"t",)"
                 R"("documentation":"doc","comments":"cm","description":"d","name":"n"})");
         },
         R"({"name":"n","description":"d","comments":"cm","documentation":"doc","thumbnail":"t","zri":"z",)"
         R"("versionId":"3","creator":"c","created":"2024-01-02T03:04:05Z"})"
         "\nclass FlowSummary {\n    name: n\n    description: d\n    comments: cm\n    documentation: doc\n"
         "    thumbnail: t\n    zri: z\n    versionId: 3\n    creator: c\n    created: 2024-01-02T03:04:05Z\n"
         "} #-575343224"},
        {"the status of an undeployment",
         [] {
             return readTextAndHash<FlowUndeploymentStatus>(
                 R"({"status":"processing","undeploymentId":"u","deploymentId":"d","versionId":"v","zri":"z"})");
         },
         R"({"zri":"z","versionId":"v","undeploymentId":"u","status":"processing"})"
         "\nclass FlowUndeploymentStatus {\n    zri: z\n    versionId: v\n    undeploymentId: u\n"
         "    status: processing\n} #426870011"},
        {"an undeployment in a list",
         [] {
             return readTextAndHash<FlowUndeploymentSummary>(
                 R"({"state":"deployed","duration":5,"started":"2024-01-02T03:04:06Z","created":"2024-01-02T03:04:05Z",)"
                 R"("creator":"c","undeploymentId":"u1"})");
         },
         R"({"undeploymentId":"u1","creator":"c","created":"2024-01-02T03:04:05Z",)"
         R"("started":"2024-01-02T03:04:06Z","duration":5,"state":"deployed"})"
         "\nclass FlowUndeploymentSummary {\n    undeploymentId: u1\n    creator: c\n"
         "    created: 2024-01-02T03:04:05Z\n    started: 2024-01-02T03:04:06Z\n    duration: 5\n"
         "    state: deployed\n} #-407262616"},
    });
}

TEST(FlowRecordsTest, QueryValuesAreEncodedOnce) {
    using flow::EncodingUtils;
    EXPECT_EQ(EncodingUtils::encode(std::string("version:desc")), "version%3Adesc");
    EXPECT_EQ(EncodingUtils::encode(std::string("a b+c")), "a%20b%2Bc");
    EXPECT_EQ(EncodingUtils::encode(std::string("ä~*._-")), "%C3%A4%7E*._-");
    EXPECT_EQ(EncodingUtils::encode(std::optional<std::string>()), std::nullopt);
    EXPECT_EQ(EncodingUtils::encode(std::optional<bool>(true)), "true");
    EXPECT_EQ(EncodingUtils::encode(std::optional<std::int32_t>(-3)), "-3");
}

}  // namespace
