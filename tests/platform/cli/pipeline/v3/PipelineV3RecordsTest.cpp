// The records of the pipeline service, version 3, by tables of small JSON fixtures: what they write (required fields
// as null, unset fields left out, start values, maps that keep or drop null entries, polymorphic kinds), what they
// read (unknown enumeration texts and kinds as unset, offsets as UTC), their text forms, equality and hash codes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"
#include "platform/cli/pipeline/v3/model/TemplateRecords.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::pipeline::v3::model;
using support::ordered;
using support::readBack;
using support::RecordCase;

boost::json::value json(const std::string& text) {
    return base::json::parseJson(text);
}

template <class... K>
std::string written(const std::variant<K...>& value) {
    return base::json::writeCompactInOrder(base::json::toJson(value));
}

TEST(PipelineV3RecordsTest, PipelinesAndVersionsWriteTheirFieldsInDeclaredOrder) {
    PipelineVersion four;
    four.name = "v";
    four.bindings = Bindings{};
    four.templateZri = "zri:t";
    four.templateVersionId = "latest";

    Pipeline named;
    named.name = "p";

    ClusterConfiguration cluster;
    cluster.workers = 2;
    cluster.workerUnits = 3;
    cluster.supervisorUnits = 1;
    cluster.workerAdditionalOverheadMemory = 0.05f;
    DefaultClusterConfiguration defaults;
    defaults.workers = 2;
    defaults.workerUnits = 3;
    defaults.supervisorUnits = 1;

    Bindings bindings;
    bindings.catalogBindings.emplace();
    (*bindings.catalogBindings)["empty"] = std::vector<CatalogReference>{};
    (*bindings.catalogBindings)["unset"] = std::nullopt;
    (*bindings.catalogBindings)["one"] = std::vector<CatalogReference>{CatalogReference{"zri:c"}, CatalogReference{}};

    PipelineVersion streamed;
    streamed.streamConfiguration = {{"taskmanager.numberOfTaskSlots", 2}, {"unset", nullptr}};

    support::checkCases({
        {"a version with its four required fields", [&] { return ordered(four); },
         R"({"bindings":{},"name":"v","templateZri":"zri:t","templateVersionId":"latest"})"},
        {"an empty version writes its required fields as null", [] { return ordered(PipelineVersion{}); },
         R"({"bindings":null,"name":null,"templateZri":null,"templateVersionId":null})"},
        {"a pipeline with a name only leaves contactEmail out", [&] { return ordered(named); }, R"({"name":"p"})"},
        {"a cluster configuration, workers first", [&] { return ordered(cluster); },
         R"({"workers":2,"workerUnits":3,"workerAdditionalOverheadMemory":0.05,"supervisorUnits":1})"},
        {"a default cluster configuration, worker units first", [&] { return ordered(defaults); },
         R"({"workerUnits":3,"workers":2,"supervisorUnits":1})"},
        {"bindings keep an empty list and drop an unset one", [&] { return ordered(bindings); },
         R"({"catalogBindings":{"empty":[],"one":[{"zri":"zri:c"},{"zri":null}]}})"},
        {"a stream configuration drops its null entries", [&] { return ordered(streamed); },
         R"({"bindings":null,"name":null,"streamConfiguration":{"taskmanager.numberOfTaskSlots":2},)"
         R"("templateZri":null,"templateVersionId":null})"},
        {"ports",
         [] {
             return ordered(Ports{CatalogPorts{std::vector<std::string>{"a", "b"}, {}}});
         },
         R"({"catalogPorts":{"inputs":["a","b"]}})"},
    });
}

TEST(PipelineV3RecordsTest, AnswersReadAndWriteBack) {
    support::checkCases({
        {"a pipeline sent back carries the fields the service set",
         [] {
             return readBack<Pipeline>(
                 R"({"contactEmail":"a@b","created":"2007-12-03T10:15:30+01:00","description":"d","home":"zri:h",)"
                 R"("zri":"zri:p","name":"p","realm":"r","modified":"2008-01-01T00:00:00.250Z","extra":[1]})");
         },
         R"({"contactEmail":"a@b","created":"2007-12-03T09:15:30Z","description":"d","home":"zri:h","zri":"zri:p",)"
         R"("name":"p","realm":"r","modified":"2008-01-01T00:00:00.250Z"})"},
        {"a version whose state is no wire value reads without it",
         [] { return readBack<PipelineVersion>(R"({"name":"v","state":"stopped","versionId":"3"})"); },
         R"({"bindings":null,"name":"v","templateZri":null,"templateVersionId":null,"versionId":"3"})"},
        {"a known version state",
         [] { return readBack<PipelineVersion>(R"({"state":"paused","templateVersionId":"7"})"); },
         R"({"bindings":null,"name":null,"state":"paused","templateZri":null,"templateVersionId":"7"})"},
        {"Ready with a capital is no state", [] { return readBack<PipelineVersion>(R"({"state":"Ready"})"); },
         R"({"bindings":null,"name":null,"templateZri":null,"templateVersionId":null})"},
        {"the latest job and operation of a version",
         [] {
             return readBack<PipelineVersion>(
                 R"({"latestJob":{"id":"j","state":"clusterReady","executionMode":"onDemand"},)"
                 R"("latestOperation":{"id":"o","requestType":"pause","state":"succeeded"}})");
         },
         R"({"bindings":null,"latestJob":{"id":"j","state":"clusterReady","executionMode":"onDemand"},)"
         R"("latestOperation":{"id":"o","requestType":"pause","state":"succeeded"},"name":null,"templateZri":null,)"
         R"("templateVersionId":null})"},
        {"a page of pipelines",
         [] { return readBack<PipelinesList>(R"({"results":[{"name":"a"},{}],"nextPageToken":"t"})"); },
         R"({"nextPageToken":"t","results":[{"name":"a"},{"name":null}]})"},
        {"a page without results has none, not an empty list", [] { return readBack<PipelineVersionsList>("{}"); },
         "{}"},
    });
}

TEST(PipelineV3RecordsTest, JobsOperationsAndRequests) {
    OperationRequestCancel cancel;
    cancel.requestType = OperationType::CANCEL;
    OperationRequestActivate snapshot;
    snapshot.snapshotId = "s-1";
    snapshot.requestType = OperationType::ACTIVATE;
    OperationRequestUpgrade upgrade;
    upgrade.requestType = OperationType::UPGRADE;
    OperationRequestActivate inputs;
    inputs.requestType = OperationType::ACTIVATE;
    inputs.highAvailability = true;
    inputs.inputCatalogs.emplace();
    (*inputs.inputCatalogs)["a"] = InputCatalogVersion{InputCatalogVersion::ProcessingTypeEnum::NOCHANGES, 5, {}};
    (*inputs.inputCatalogs)["b"] = std::nullopt;
    inputs.outputCatalog = OutputCatalogVersion{7};
    OperationRequestResume resume;
    resume.highAvailability = false;
    resume.runAsId = "zri:app";
    resume.requestType = OperationType::RESUME;

    support::checkCases({
        {"a cancel request", [&] { return written(OperationRequest(cancel)); }, R"({"requestType":"cancel"})"},
        {"an activate request with a snapshot", [&] { return written(OperationRequest(snapshot)); },
         R"({"snapshotId":"s-1","requestType":"activate"})"},
        {"an upgrade request writes its required target", [&] { return written(OperationRequest(upgrade)); },
         R"({"toVersionId":null,"requestType":"upgrade"})"},
        {"a request without its type", [] { return written(OperationRequest(OperationRequestPause{})); },
         R"({"requestType":null})"},
        {"an activate request with input catalogs", [&] { return written(OperationRequest(inputs)); },
         R"({"highAvailability":true,"inputCatalogs":{"a":{"processingType":"noChanges","version":5}},)"
         R"("outputCatalog":{"baseVersion":7},"requestType":"activate"})"},
        {"a resume request", [&] { return written(OperationRequest(resume)); },
         R"({"highAvailability":false,"runAsId":"zri:app","requestType":"resume"})"},
        {"new operation options start with highAvailability false", [] { return ordered(OperationOptions{}); },
         R"({"highAvailability":false})"},
        {"an operation of a type no client asks for",
         [] {
             return readBack<PipelineOperation>(
                 R"({"requestType":"jobTerminateToReady","state":"beingProcessed","options":{"runAsId":"r"}})");
         },
         R"({"requestType":"jobTerminateToReady","state":"beingProcessed","options":{"highAvailability":false,)"
         R"("runAsId":"r"}})"},
        {"options with a null highAvailability read as unset",
         [] {
             return readBack<PipelineOperation>(R"({"options":{"highAvailability":null},"state":"being_processed"})");
         },
         R"({"requestType":null,"options":{}})"},
        {"a job whose state has a capital reads without it",
         [] { return readBack<Job>(R"({"id":"j","state":"ClusterReady","highAvailability":false})"); },
         R"({"id":"j","highAvailability":false})"},
        {"a job configuration keeps nested values and null entries",
         [] {
             return readBack<Job>(
                 R"({"jobConfiguration":{"inputCatalogs":{"a":{"version":1}},"list":[1,"x"],"runAsId":null}})");
         },
         R"({"jobConfiguration":{"inputCatalogs":{"a":{"version":1}},"list":[1,"x"],"runAsId":null}})"},
        {"a page of jobs without a token", [] { return readBack<JobsList>(R"({"results":[]})"); }, R"({"results":[]})"},
        {"operation options with output catalog and input catalogs",
         [] {
             return readBack<OperationOptions>(
                 R"({"inputCatalogs":{"a":{"processingType":"changes","version":3,"sinceVersion":1},"b":null},)"
                 R"("outputCatalog":{},"toVersionId":"2"})");
         },
         R"({"highAvailability":false,"inputCatalogs":{"a":{"processingType":"changes","version":3,)"
         R"("sinceVersion":1}},"outputCatalog":{"baseVersion":null},"toVersionId":"2"})"},
    });
}

TEST(PipelineV3RecordsTest, OperationRequestsAreReadByEitherKind) {
    const auto read = [](const std::string& text) {
        return base::json::fromJson<std::optional<OperationRequest>>(json(text));
    };
    const auto shortKind = read(R"({"requestType":"pause"})");
    ASSERT_TRUE(shortKind && std::holds_alternative<OperationRequestPause>(*shortKind));
    EXPECT_EQ(std::get<OperationRequestPause>(*shortKind).requestType, OperationType::PAUSE);

    const auto className = read(R"({"toVersionId":"4","requestType":"OperationRequestUpgrade"})");
    ASSERT_TRUE(className && std::holds_alternative<OperationRequestUpgrade>(*className));
    EXPECT_EQ(std::get<OperationRequestUpgrade>(*className).requestType, std::nullopt);
    EXPECT_EQ(std::get<OperationRequestUpgrade>(*className).toVersionId, "4");

    EXPECT_EQ(read(R"({"requestType":"restart"})"), std::nullopt);
    EXPECT_EQ(read(R"({"toVersionId":"4"})"), std::nullopt);
}

TEST(PipelineV3RecordsTest, SchedulerAndLoggingConfigurations) {
    SchedulerConfiguration resolver;
    resolver.catalogTriggerOptions = SchedulerConfiguration::CatalogTriggerOptionsEnum::VERSIONRESOLVER;
    SchedulerConfiguration forced;
    forced.timeTriggerOptions.emplace().processingType =
        SchedulerConfigurationTimeTriggerOptions::ProcessingTypeEnum::FORCE;

    Loggers rootOnly;
    rootOnly.root = RootLogger{RootLogger::LevelEnum::INFO};
    LoggingConfiguration logging;
    logging._configuration.emplace().loggers =
        Loggers{std::vector<Logger>{Logger{Logger::LevelEnum::DEBUG, "N"}}, RootLogger{RootLogger::LevelEnum::INFO}};

    support::checkCases({
        {"a catalog trigger", [&] { return ordered(resolver); }, R"({"catalogTriggerOptions":"versionResolver"})"},
        {"a time trigger without its expression", [&] { return ordered(forced); },
         R"({"timeTriggerOptions":{"cronJobExpression":null,"processingType":"force"}})"},
        {"no trigger at all", [] { return ordered(SchedulerConfiguration{}); }, "{}"},
        {"a root logger alone", [&] { return ordered(rootOnly); }, R"({"root":{"level":"info"}})"},
        {"loggers without a root", [] { return ordered(Loggers{}); }, R"({"root":null})"},
        {"a whole logging configuration", [&] { return ordered(logging); },
         R"({"configuration":{"loggers":{"loggers":[{"level":"debug","name":"N"}],"root":{"level":"info"}}}})"},
        {"an empty logging configuration", [] { return ordered(LoggingConfiguration{}); }, R"({"configuration":null})"},
        {"an upper-case level reads as unset",
         [] { return readBack<Loggers>(R"({"loggers":[{"level":"WARN","name":"x"}],"root":{"level":"warn"}})"); },
         R"({"loggers":[{"level":null,"name":"x"}],"root":{"level":"warn"}})"},
        {"a logging configuration read by its JSON name",
         [] { return readBack<LoggingConfiguration>(R"({"configuration":{"loggers":{"root":{"level":"error"}}}})"); },
         R"({"configuration":{"loggers":{"root":{"level":"error"}}}})"},
    });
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
