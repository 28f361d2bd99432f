// The records of the pipeline service, version 3, continued: templates, runtime configurations, environments,
// profiles and snapshots by tables of small JSON fixtures, and the text forms, equality and hash codes of the
// records.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"
#include "platform/cli/pipeline/v3/model/TemplateRecords.h"

namespace pipeline_v3_template_records_test {

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::pipeline::v3::model;
using support::ordered;
using support::readBack;
using support::RecordCase;

template <class... K>
std::string written(const std::variant<K...>& value) {
    return base::json::writeCompactInOrder(base::json::toJson(value));
}

TEST(PipelineV3RecordsTest, TemplatesAndCompatibility) {
    LayerCompatibility unsetOptional;
    unsetOptional.optional.reset();
    CatalogCompatibility catalog;
    catalog.layers.emplace();
    (*catalog.layers)["gone"] = std::nullopt;
    LayerCompatibility topo;
    topo.layerType = "versioned";
    topo.contentType = "application/x-protobuf";
    topo.partitioningScheme = LayerCompatibility::PartitioningSchemeEnum::OSTRELTILE;
    (*catalog.layers)["topo-layer"] = topo;
    PortCompatibility ports;
    ports.catalogCompatibility.emplace();
    (*ports.catalogCompatibility)["CatalogA"] = catalog;
    (*ports.catalogCompatibility)["CatalogB"] = std::nullopt;

    PipelineTemplate named;
    named.name = "t";
    PipelineTemplateVersion schema;
    schema.runtimeConfigurationSchema = {{"type", "object"}, {"default", nullptr}};
    PipelineTemplate utf8;
    utf8.name = "Straße \xE2\x82\xAC";

    support::checkCases({
        {"a new layer compatibility", [] { return ordered(LayerCompatibility{}); }, R"({"optional":false})"},
        {"a layer compatibility whose optional is unset", [&] { return ordered(unsetOptional); }, "{}"},
        {"port compatibility drops null entries at every level", [&] { return ordered(ports); },
         R"({"catalogCompatibility":{"CatalogA":{"layers":{"topo-layer":{"optional":false,"layerType":"versioned",)"
         R"("contentType":"application/x-protobuf","partitioningScheme":"ostreltile"}}}}})"},
        {"a template with its name", [&] { return ordered(named); }, R"({"name":"t"})"},
        {"an empty template", [] { return ordered(PipelineTemplate{}); }, R"({"name":null})"},
        {"a template name outside ASCII", [&] { return ordered(utf8); }, "{\"name\":\"Straße \xE2\x82\xAC\"}"},
        {"an empty template version", [] { return ordered(PipelineTemplateVersion{}); },
         R"({"defaultClusterConfiguration":null,"ports":null,"runtimeEnvironment":null})"},
        {"a runtime configuration schema keeps null members", [&] { return ordered(schema); },
         R"({"defaultClusterConfiguration":null,"ports":null,"runtimeConfigurationSchema":{"default":null,)"
         R"("type":"object"},"runtimeEnvironment":null})"},
        {"a template version in creationFailed",
         [] { return readBack<PipelineTemplateVersion>(R"({"state":"creationFailed","versionId":"1"})"); },
         R"({"defaultClusterConfiguration":null,"ports":null,"runtimeEnvironment":null,"state":"creationFailed",)"
         R"("versionId":"1"})"},
        {"CreationFailed and creation_failed are no states",
         [] {
             return readBack<PipelineTemplateVersionsList>(
                 R"({"results":[{"state":"CreationFailed"},{"state":"creation_failed"}]})");
         },
         R"({"results":[{"defaultClusterConfiguration":null,"ports":null,"runtimeEnvironment":null},)"
         R"({"defaultClusterConfiguration":null,"ports":null,"runtimeEnvironment":null}]})"},
        {"partitioning schemes",
         [] {
             return readBack<CatalogCompatibility>(
                 R"({"layers":{"a":{"partitioningScheme":"generic"},"b":{"partitioningScheme":"ostreltile"},)"
                 R"("c":{"partitioningScheme":"Generic","optional":true}}})");
         },
         R"({"layers":{"a":{"optional":false,"partitioningScheme":"generic"},"b":{"optional":false,)"
         R"("partitioningScheme":"ostreltile"},"c":{"optional":true}}})"},
        {"a template with its latest version",
         [] {
             return readBack<PipelineTemplateWithOptionalLatestVersion>(
                 R"({"zri":"zri:t","name":"t","latestVersion":{"versionId":"2","ports":{}}})");
         },
         R"({"zri":"zri:t","name":"t","latestVersion":{"defaultClusterConfiguration":null,"ports":{},)"
         R"("runtimeEnvironment":null,"versionId":"2"}})"},
    });
}

TEST(PipelineV3RecordsTest, RuntimeConfigurationsEnvironmentsProfilesAndSnapshots) {
    RuntimeConfigurationProperties properties;
    properties.value = "a=1\nb=2";
    properties.type = RuntimeConfigurationType::PROPERTIES;
    RuntimeConfigurationJson untyped;
    untyped.value = {{"org", boost::json::object{{"example", boost::json::array{"v"}}}}, {"none", nullptr}};

    const std::string rest = R"("templateZri":null,"templateVersionId":null})";
    support::checkCases({
        {"properties text, value before type", [&] { return written(RuntimeConfiguration(properties)); },
         R"({"value":"a=1\nb=2","type":"properties"})"},
        {"a JSON configuration without its type keeps null members",
         [&] { return written(RuntimeConfiguration(untyped)); },
         R"({"value":{"none":null,"org":{"example":["v"]}},"type":null})"},
        {"type before value reads the same",
         [] { return readBack<PipelineVersion>(R"({"runtimeConfiguration":{"type":"json","value":{"k":1}}})"); },
         R"({"bindings":null,"runtimeConfiguration":{"value":{"k":1},"type":"json"},"name":null,)" + rest},
        {"value before type",
         [] { return readBack<PipelineVersion>(R"({"runtimeConfiguration":{"value":{"k":1},"type":"json"}})"); },
         R"({"bindings":null,"runtimeConfiguration":{"value":{"k":1},"type":"json"},"name":null,)" + rest},
        {"a class-name kind gives the record without a type",
         [] {
             return readBack<PipelineVersion>(
                 R"({"runtimeConfiguration":{"type":"RuntimeConfigurationProperties","value":"a=1"}})");
         },
         R"({"bindings":null,"runtimeConfiguration":{"value":"a=1","type":null},"name":null,)" + rest},
        {"an unknown kind leaves the configuration out and reads the rest",
         [] {
             return readBack<PipelineVersion>(
                 R"({"name":"v","runtimeConfiguration":{"type":"yaml","value":"x"},"billingTag":"b"})");
         },
         R"({"billingTag":"b","bindings":null,"name":"v",)" + rest},
        {"no kind at all", [] { return readBack<PipelineVersion>(R"({"runtimeConfiguration":{"value":"x"}})"); },
         R"({"bindings":null,"name":null,)" + rest},
        {"profiles are read from availableResourceProfiles",
         [] {
             return readBack<ResourceProfileList>(
                 R"({"availableResourceProfiles":[{"id":"p","cpuPerUnit":1,"memoryInGiBPerUnit":3.5}]})");
         },
         R"({"availableResourceProfiles":[{"id":"p","cpuPerUnit":1.0,"memoryInGiBPerUnit":3.5}]})"},
        {"profiles under results are no profiles",
         [] { return readBack<ResourceProfileList>(R"({"results":[{"id":"p"}]})"); }, "{}"},
        {"an environment",
         [] {
             return readBack<RuntimeEnvironmentList>(
                 R"({"results":[{"id":"batch-4.0","maxWorkerUnits":15,"maxAdditionalOverheadMemory":0.05,)"
                 R"("availableGcProfiles":[{"id":"g1gc","name":"G1 GC"}],)"
                 R"("deprecationPeriodEnd":"2030-01-01T00:00:00+02:00"}]})");
         },
         R"({"results":[{"maxWorkerUnits":15,"maxAdditionalOverheadMemory":0.05,"availableGcProfiles":)"
         R"([{"id":"g1gc","name":"G1 GC"}],"deprecationPeriodEnd":"2029-12-31T22:00:00Z","id":"batch-4.0"}]})"},
        {"an empty snapshot", [] { return ordered(Snapshot{}); }, R"({"created":null,"jobId":null,"templateId":null})"},
        {"a page of snapshots",
         [] {
             return readBack<SnapshotList>(
                 R"({"results":[{"id":"3fa85f64-5717-4562-b3fc-2c963f66afa6","versionId":"2","region":"eu"}]})");
         },
         R"({"results":[{"created":null,"id":"3fa85f64-5717-4562-b3fc-2c963f66afa6","jobId":null,"versionId":"2",)"
         R"("region":"eu","templateId":null}]})"},
    });
}

TEST(PipelineV3RecordsTest, TextForms) {
    Ports ports{CatalogPorts{std::vector<std::string>{"a"}, std::nullopt}};
    OperationRequestCancel cancel;
    cancel.requestType = OperationType::CANCEL;
    RuntimeConfigurationProperties properties;
    properties.value = "a=1\nb=2";
    properties.type = RuntimeConfigurationType::PROPERTIES;
    LoggingConfiguration logging;
    logging._configuration.emplace();
    const auto profile = base::json::readRecord<ResourceProfile>(R"({"id":"p","cpuPerUnit":1})");
    const auto pipeline = base::json::readRecord<Pipeline>(R"({"name":"p","created":"2007-12-03T10:15:00+01:00"})");

    support::checkCases({
        {"ports", [&] { return records::text(ports); },
         "class Ports {\n    catalogPorts: class CatalogPorts {\n        inputs: [a]\n        outputs: null\n    }\n}"},
        {"a cancel request", [&] { return records::text(cancel); },
         "class OperationRequestCancel {\n    class OperationRequest {\n        requestType: cancel\n    }\n}"},
        {"properties of two lines", [&] { return records::text(properties); },
         "class RuntimeConfigurationProperties {\n    class RuntimeConfiguration {\n        type: properties\n"
         "    }\n    value: a=1\n    b=2\n}"},
        {"a logging configuration labels its field", [&] { return records::text(logging); },
         "class LoggingConfiguration {\n    _configuration: class LoggingConfigurationWrapper {\n"
         "        loggers: null\n    }\n}"},
        {"a float keeps a fractional digit", [&] { return records::text(profile); },
         "class ResourceProfile {\n    id: p\n    label: null\n    name: null\n    cpuPerUnit: 1.0\n"
         "    memoryInGiBPerUnit: null\n    diskInGiBPerUnit: null\n}"},
        {"a date-time in UTC", [&] { return records::text(pipeline); },
         "class Pipeline {\n    contactEmail: null\n    created: 2007-12-03T09:15Z\n    description: null\n"
         "    home: null\n    zri: null\n    name: p\n    realm: null\n    modified: null\n}"},
    });
}

TEST(PipelineV3RecordsTest, EqualityAndHashCodes) {
    const auto a = base::json::readRecord<Pipeline>(R"({"name":"p","created":"2007-12-03T10:15:30+01:00"})");
    const auto b = base::json::readRecord<Pipeline>(R"({"name":"p","created":"2007-12-03T09:15:30Z"})");
    const auto c = base::json::readRecord<Pipeline>(R"({"name":"q","created":"2007-12-03T09:15:30Z"})");
    EXPECT_EQ(a, b);
    EXPECT_EQ(records::hashCode(a), records::hashCode(b));
    EXPECT_NE(a, c);
    ASSERT_TRUE(a.created);
    EXPECT_EQ(a.created->instant, base::json::parseDateTime("2007-12-03T09:15:30Z"));

    OperationRequestPause pause;
    pause.requestType = OperationType::PAUSE;
    OperationRequestCancel cancel;
    cancel.requestType = OperationType::PAUSE;
    EXPECT_EQ(OperationRequest(pause), OperationRequest(pause));
    EXPECT_NE(OperationRequest(pause), OperationRequest(cancel));

    RuntimeConfigurationProperties typed;
    typed.value = "a=1";
    typed.type = RuntimeConfigurationType::PROPERTIES;
    RuntimeConfigurationProperties untyped;
    untyped.value = "a=1";
    EXPECT_NE(typed, untyped);
    EXPECT_NE(records::hashCode(typed), records::hashCode(untyped));
    RuntimeConfigurationJson jsonValue;
    jsonValue.type = RuntimeConfigurationType::PROPERTIES;
    EXPECT_NE(RuntimeConfiguration(typed), RuntimeConfiguration(jsonValue));
}

TEST(PipelineV3RecordsTest, FromValueTakesOnlyTheExactWireTexts) {
    using Processing = InputCatalogVersion::ProcessingTypeEnum;
    EXPECT_EQ(records::fromValue<Processing>("noChanges"), Processing::NOCHANGES);
    EXPECT_EQ(records::fromValue<Job::StateEnum>("clusterReady"), Job::StateEnum::CLUSTERREADY);
    EXPECT_EQ(records::fromValue<PipelineOperation::StateEnum>("beingProcessed"),
              PipelineOperation::StateEnum::BEINGPROCESSED);
    EXPECT_EQ(records::fromValue<Logger::LevelEnum>("warn"), Logger::LevelEnum::WARN);
    EXPECT_EQ(records::fromValue<RootLogger::LevelEnum>("warn"), RootLogger::LevelEnum::WARN);
    EXPECT_EQ(records::fromValue<RuntimeConfigurationType>("properties"), RuntimeConfigurationType::PROPERTIES);

    const std::vector<std::pair<std::string, std::function<void()>>> refused = {
        {"nochanges", [] { records::fromValue<Processing>("nochanges"); }},
        {"no_changes", [] { records::fromValue<Processing>("no_changes"); }},
        {"ClusterReady", [] { records::fromValue<Job::StateEnum>("ClusterReady"); }},
        {"being_processed", [] { records::fromValue<PipelineOperation::StateEnum>("being_processed"); }},
        {"stopped", [] { records::fromValue<PipelineVersion::StateEnum>("stopped"); }},
        {"Ready", [] { records::fromValue<PipelineVersion::StateEnum>("Ready"); }},
        {"versionresolver",
         [] { records::fromValue<SchedulerConfiguration::CatalogTriggerOptionsEnum>("versionresolver"); }},
        {"WARN", [] { records::fromValue<Logger::LevelEnum>("WARN"); }},
        {"Created", [] { records::fromValue<PipelineTemplateVersion::StateEnum>("Created"); }},
        {"Generic", [] { records::fromValue<LayerCompatibility::PartitioningSchemeEnum>("Generic"); }},
        {"yaml", [] { records::fromValue<RuntimeConfigurationType>("yaml"); }},
        {"null", [] { records::fromValue<OperationType>(std::nullopt); }},
    };
    for (const auto& [text, call] : refused) {
        try {
            call();
            ADD_FAILURE() << "no failure for " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Unexpected value '" + text + "'");
        }
    }
}

}  // namespace

}  // namespace pipeline_v3_template_records_test
