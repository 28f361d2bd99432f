/*
 * Pins down the JSON, text, equality and enum behaviour of the pipeline model records by comparing
 * exact strings. Tables of title, callable and expected text go to support::checkCases, and a
 * callable either reads JSON and writes it again through readBack, serialises a record built in
 * C++ through wire, or captures an exception message through failureOf. Reading is lenient about
 * unknown keys and enum words but strict about UUIDs, date-times and integer ranges, and the tests
 * cover both sides. Writing separates required members, which appear as null when unset, from
 * optional ones, which are left out. Because whole strings are compared, reordering or adding a
 * required member in a model changes the expectations here.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>

#include "base/json/JsonRecords.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/pipeline/model/ActivationRecords.h"
#include "platform/cli/pipeline/model/ConfigurationRecords.h"
#include "platform/cli/pipeline/model/OperationRecords.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"
#include "platform/cli/pipeline/model/PipelineVersion.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"

namespace {

using support::readBack;
using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::pipeline::model;

// Must stay a well-formed UUID in lower case. Uuid::fromString throws on malformed text, and one
// case feeds the same digits in capitals and expects exactly this spelling back. Being at
// namespace scope, it can be used inside the captureless lambdas below.
const std::string templateId = "0f8e6c1a-2b3d-4e5f-8a9b-0c1d2e3f4a5b";

// What the client sends: the record's members in declared order.
template <class T>
std::string wire(const T& record) {
    return support::ordered(record);
}

// Turns a thrown exception into plain text so that failures fit the same string-comparing tables
// as ordinary results. Exceptions not derived from std::exception pass through uncaught.
template <class F>
std::string failureOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    // Reached when the callable returns normally. The fixed text matches no expected message, so
    // an input that is wrongly accepted shows up as an ordinary mismatch.
    return "no failure";
}

// Maps a wire word to its enum constant and then to that constant's name, so "version_resolver"
// gives "VERSION_RESOLVER". Comparing names shows which constant was chosen, which writing the
// value back to wire form would not. An unknown word makes fromValue throw out of this function.
template <class E>
std::string constantOf(const char* text) {
    return std::string(base::text::enumName(records::fromValue<E>(text)));
}

// Round trips: the JSON is read into a record and written again, so the expected text shows what
// survived and in which order. An enum word that is not recognised does not fail the read. It
// becomes an unset member, which then disappears if optional or turns into null if required.
TEST(PipelineRecordsTest, AnswersReadAndWriteBack) {
    // The first and third cases separate a missing list from a null one. With no inputCatalogIds
    // key the record keeps its default and writes [], while an explicit null replaces that default
    // and writes null. The null id in the first case vanishes because id is optional.
    support::checkCases({
        {"template: a known state, the required keys written, an unset list as empty, unknown keys dropped",
         [] { return readBack<PipelineTemplate>(R"({"state":"created","extra":{"a":1},"id":null})"); },
         R"({"name":null,"state":"created","packageId":null,"entryPointClassName":null,)"
         R"("defaultClusterConfiguration":null,"inputCatalogIds":[]})"},
        {"template: a state in other letter case reads as absent",
         [] { return readBack<PipelineTemplate>(R"({"name":"t","state":"Created","inputCatalogIds":["a"]})"); },
         R"({"name":"t","packageId":null,"entryPointClassName":null,"defaultClusterConfiguration":null,)"
         R"("inputCatalogIds":["a"]})"},
        {"template: an unknown state reads as absent",
         [] { return readBack<PipelineTemplate>(R"({"state":"ready","inputCatalogIds":null})"); },
         R"({"name":null,"packageId":null,"entryPointClassName":null,"defaultClusterConfiguration":null,)"
         R"("inputCatalogIds":null})"},
        {"template: ids in capitals come back in lower case, times at offset zero",
         [] {
             // The time 14:00:00.5 at +02:00 is the instant 12:00:00.500Z. A fraction is written
             // with three digits, while the whole-second times in other cases carry no fraction.
             return readBack<PipelineTemplate>(
                 R"({"packageId":"0F8E6C1A-2B3D-4E5F-8A9B-0C1D2E3F4A5B","created":"2024-07-01T14:00:00.5+02:00"})");
         },
         R"({"name":null,"packageId":")" + templateId +
             R"(","entryPointClassName":null,"defaultClusterConfiguration":null,"inputCatalogIds":[],)"
             R"("created":"2024-07-01T12:00:00.500Z"})"},
        {"pipeline: home status and times",
         [] {
             // The keys arrive in a different order from the expected output, which shows that
             // writing follows the record's declaration and not the input.
             return readBack<Pipeline>(
                 R"({"updated":"2024-01-02T03:04:05Z","homeStatus":404,"name":"p","contactEmail":"a@b"})");
         },
         R"({"name":"p","contactEmail":"a@b","homeStatus":404,"updated":"2024-01-02T03:04:05Z"})"},
        {"version: paused, the read-only members kept",
         [] {
             // The members the service fills in, such as versionNumber and targetRegionId, are
             // written back when set. The missing inputCatalogs comes out as {} because a new
             // version starts with an empty map.
             return readBack<PipelineVersion>(R"({"state":"paused","versionNumber":3,"targetRegionId":"r1","id":")" +
                                              templateId + R"("})");
         },
         R"({"id":")" + templateId +
             R"(","name":null,"state":"paused","pipelineTemplateId":null,"inputCatalogs":{},)"
             R"("outputCatalogZRI":null,"versionNumber":3,"targetRegionId":"r1"})"},
        {"version: a state with a capital reads as absent, the rest is read",
         [] {
             // One unreadable enum word costs just that member. The stream settings hold free JSON
             // values, so the number 2 and the string "x" keep their types.
             return readBack<PipelineVersion>(
                 R"({"state":"Paused","name":"v","inputCatalogs":{"in-1":"zri:c"},"streamConfiguration":{"p":2,"q":"x"}})");
         },
         R"({"name":"v","pipelineTemplateId":null,"inputCatalogs":{"in-1":"zri:c"},"outputCatalogZRI":null,)"
         R"("streamConfiguration":{"p":2,"q":"x"}})"},
        {"version: nested operation, job and settings",
         [] {
             // The required and optional rules apply at each depth: the nested cluster
             // configuration gains null for workerUnits and supervisorUnits, while its other unset
             // members are left out. The input names the job before the operation and the output
             // reverses them.
             return readBack<PipelineVersion>(
                 R"({"latestJob":{"state":"canceled","executionMode":"time-schedule"},)"
                 R"("latestOperation":{"requestType":"maintenance","state":"succeeded"},)"
                 R"("schedulerConfiguration":{"catalogTriggerOptions":"version_resolver"},)"
                 R"("clusterConfiguration":{"workers":1,"workerAdditionalOverheadMemory":0.05}})");
         },
         R"({"name":null,"pipelineTemplateId":null,"inputCatalogs":{},"outputCatalogZRI":null,)"
         R"("schedulerConfiguration":{"catalogTriggerOptions":"version_resolver"},)"
         R"("clusterConfiguration":{"workers":1,"workerUnits":null,"workerAdditionalOverheadMemory":0.05,)"
         R"("supervisorUnits":null},"latestOperation":{"requestType":"maintenance","state":"succeeded"},)"
         R"("latestJob":{"state":"canceled","executionMode":"time-schedule"}})"},
        {"operation: being_processed", [] { return readBack<Operation>(R"({"state":"being_processed"})"); },
         R"({"requestType":null,"state":"being_processed"})"},
        {"operation: the words joined by a hyphen read as absent",
         [] { return readBack<Operation>(R"({"state":"being-processed","message":"m","requestType":"pause"})"); },
         R"({"requestType":"pause","message":"m"})"},
        {"job: on-demand", [] { return readBack<Job>(R"({"executionMode":"on-demand","highAvailability":true})"); },
         R"({"executionMode":"on-demand","highAvailability":true})"},
        {"job: the words joined by an underscore read as absent, and cancelled with two l",
         [] { return readBack<Job>(R"({"executionMode":"on_demand","state":"cancelled","actualRegionId":"r"})"); },
         R"({"actualRegionId":"r"})"},
        {"job: catalog versions with an unknown processing type, written back as null",
         [] {
             // Here the unknown word leaves a visible null, since processingType is a required
             // member of an input catalog version. The base version 4294967296 is 2^32, one more
             // than an unsigned 32-bit integer holds, so a narrower type would break this case.
             return readBack<Job>(R"({"catalogVersions":{"inputCatalogs":{"a":{"version":2,"processingType":"all"}},)"
                                  R"("outputCatalog":{"baseVersion":4294967296}}})");
         },
         R"({"catalogVersions":{"inputCatalogs":{"a":{"processingType":null,"version":2}},)"
         R"("outputCatalog":{"baseVersion":4294967296}}})"},
        {"scheduler: an unknown processing type keeps the crontab text",
         [] {
             // Same rule in the time trigger: the unrecognised word becomes null because the key
             // is required, and the neighbouring crontab text is unaffected.
             return readBack<SchedulerConfiguration>(
                 R"({"timeTriggerOptions":{"cronJobExpression":"0 * * * *","processingType":"sometimes"}})");
         },
         R"({"timeTriggerOptions":{"cronJobExpression":"0 * * * *","processingType":null}})"},
        {"logging: the member named configuration",
         [] {
             // The wire key is "configuration", although the text form tested in TextForms labels
             // the same member _configuration. The two spellings are independent and both are
             // fixed by tests.
             return readBack<LoggingConfiguration>(
                 R"({"configuration":{"loggers":{"root":{"level":"debug"},"logger":[{"name":"a.b","level":"warn"}]}}})");
         },
         R"({"configuration":{"loggers":{"logger":[{"level":"warn","name":"a.b"}],"root":{"level":"debug"}}}})"},
        {"logging: an unknown level reads as absent",
         [] { return readBack<LoggingConfiguration>(R"({"configuration":{"loggers":{"root":{"level":"WARN"}}}})"); },
         R"({"configuration":{"loggers":{"root":{"level":null}}}})"},
        {"environments: the member missing stays absent", [] { return readBack<RuntimeEnvironments>("{}"); }, "{}"},
        {"environments: an empty list stays empty",
         [] { return readBack<RuntimeEnvironments>(R"({"availableRuntimes":[]})"); }, R"({"availableRuntimes":[]})"},
        {"environment: all thirteen members",
         [] {
             // The input lists the thirteen members in exactly the reverse of the declared order,
             // so the output proves that each one is matched by key and written in its own place.
             // The order inside the lists, such as ["w","s"], must not change.
             return readBack<RuntimeEnvironments>(
                 R"({"availableRuntimes":[{"availableGcProfiles":[{"id":"g1","name":"G","description":"d"}],)"
                 R"("defaultGcProfile":"g1","displayName":"Batch","deprecationPeriodEnd":"2026-01-01T00:00:00Z",)"
                 R"("deprecationPeriodAnnounced":"2025-06-01T00:00:00Z","description":"x",)"
                 R"("maxAdditionalOverheadMemory":0.25,"maxSupervisorUnits":4,"maxWorkerUnits":64,)"
                 R"("defaultSupervisorResourceProfileId":"s","defaultWorkerResourceProfileId":"w",)"
                 R"("availableResourceProfileIds":["w","s"],"id":"batch-4.0"}]})");
         },
         R"({"availableRuntimes":[{"id":"batch-4.0","availableResourceProfileIds":["w","s"],)"
         R"("defaultWorkerResourceProfileId":"w","defaultSupervisorResourceProfileId":"s","maxWorkerUnits":64,)"
         R"("maxSupervisorUnits":4,"maxAdditionalOverheadMemory":0.25,"description":"x",)"
         R"("deprecationPeriodAnnounced":"2025-06-01T00:00:00Z","deprecationPeriodEnd":"2026-01-01T00:00:00Z",)"
         R"("displayName":"Batch","defaultGcProfile":"g1","availableGcProfiles":[{"id":"g1","name":"G",)"
         R"("description":"d"}]}]})"},
        {"profiles: floats in their shortest form, a whole one with its fraction",
         [] {
             // A 32-bit 0.1 printed after widening to double would read 0.10000000149011612, so
             // the shortest form has to be chosen at float precision. The integer 7 is accepted
             // for a floating member and comes back as 7.0.
             return readBack<ResourceProfiles>(
                 R"({"availableResourceProfiles":[{"id":"p","cpuPerUnit":0.1,"memoryInGiBPerUnit":7,"diskInGiBPerUnit":1.5}]})");
         },
         R"({"availableResourceProfiles":[{"id":"p","cpuPerUnit":0.1,"memoryInGiBPerUnit":7.0,"diskInGiBPerUnit":1.5}]})"},
        {"snapshot: a template version that is no UUID",
         [] { return readBack<Snapshot>(R"({"templateVersionId":"7","region":"r"})"); },
         R"({"created":null,"jobId":null,"pipelineId":null,"pipelineVersionId":null,"region":"r",)"
         R"("templateId":null,"templateVersionId":"7"})"},
        {"package: entry points", [] { return readBack<ModelPackage>(R"({"entryPoints":["a.B","c.D"]})"); },
         R"({"fileName":null,"entryPoints":["a.B","c.D"]})"},
        {"resource name answer without its key", [] { return readBack<ZriResponse>(R"({"other":1})"); }, "{}"},
    });
}

// The strict side of reading. A malformed UUID, a date-time without an offset or a number out of
// range aborts the whole read with an exception, unlike an unknown enum word, which is dropped.
TEST(PipelineRecordsTest, AnswersThatCannotBeReadFail) {
    // Messages carry the path of the member and the value found, so their wording is part of the
    // contract. In the first case "7" is refused for templateId, while the round-trip test accepts
    // the same text for templateVersionId, which is a plain string. The last case refuses
    // 4294967296 for versionNumber, a signed 32-bit member, though baseVersion accepts it.
    support::checkCases({
        {"a template id that is no UUID",
         [] { return failureOf([] { base::json::readRecord<Snapshot>(R"({"templateId":"7"})"); }); },
         R"(Field "templateId": expected a UUID, found "7")"},
        {"a UUID that is a number", [] { return failureOf([] { base::json::readRecord<Job>(R"({"id":7})"); }); },
         R"(Field "id": expected a UUID, found a number)"},
        {"a UUID one digit short",
         [] {
             // The last group has eleven digits instead of twelve. The text is rejected as it
             // stands and is not padded.
             return failureOf(
                 [] { base::json::readRecord<Pipeline>(R"({"id":"0f8e6c1a-2b3d-4e5f-8a9b-0c1d2e3f4a5"})"); });
         },
         R"(Field "id": expected a UUID, found "0f8e6c1a-2b3d-4e5f-8a9b-0c1d2e3f4a5")"},
        {"a date-time without an offset",
         [] { return failureOf([] { base::json::readRecord<Pipeline>(R"({"created":"2024-07-01T12:00:00"})"); }); },
         R"(Field "created": expected a date-time with an offset, found "2024-07-01T12:00:00")"},
        {"a nested date-time in words",
         [] {
             // A fault inside a nested record is reported with the outer and inner names joined by
             // a dot, here latestOperation.created.
             return failureOf(
                 [] { base::json::readRecord<PipelineVersion>(R"({"latestOperation":{"created":"yesterday"}})"); });
         },
         R"(Field "latestOperation.created": expected a date-time with an offset, found "yesterday")"},
        {"a 32-bit count out of range",
         [] { return failureOf([] { base::json::readRecord<PipelineVersion>(R"({"versionNumber":4294967296})"); }); },
         R"(Field "versionNumber": number 4294967296 is out of the range [-2147483648, 2147483647])"},
    });
}

// Records are built in C++ here, so the output shows the defaults of a new object as well as the
// writing rules. A required member left unset still appears as null, and an optional one leaves no
// key.
TEST(PipelineRecordsTest, RequestsWriteRequiredMembersAndWhatIsSet) {
    support::checkCases({
        {"a new version with a name, a template and an output catalog",
         [] {
             PipelineVersion version;
             version.name = "v1";
             version.pipelineTemplateId = records::Uuid::fromString(templateId);
             version.outputCatalogZRI = "zri:out";
             return wire(version);
         },
         R"({"name":"v1","pipelineTemplateId":")" + templateId +
             R"(","inputCatalogs":{},"outputCatalogZRI":"zri:out"})"},
        {"a version without an output catalog, one input bound twice, a number in the stream settings",
         [] {
             // The map can be dereferenced at once because a new PipelineVersion already holds an
             // empty one. The second assignment to "in" replaces the first, leaving "zri:b" as the
             // single binding.
             PipelineVersion version;
             (*version.inputCatalogs)["in"] = "zri:a";
             (*version.inputCatalogs)["in"] = "zri:b";
             // This optional map has to be assigned as a whole before it exists. Its values are
             // JSON values, so 2 is written as a number and not as "2".
             version.streamConfiguration = std::map<std::string, boost::json::value>{{"parallelism", 2}};
             return wire(version);
         },
         R"({"name":null,"pipelineTemplateId":null,"inputCatalogs":{"in":"zri:b"},"outputCatalogZRI":null,)"
         R"("streamConfiguration":{"parallelism":2}})"},
        {"a pipeline without a description",
         [] {
             // The required name is written as null although it was never set, while the unset
             // description produces no key.
             Pipeline pipeline;
             pipeline.groupId = "GROUP-1";
             return wire(pipeline);
         },
         R"({"name":null,"groupId":"GROUP-1"})"},
        {"a template without a cluster configuration",
         [] {
             PipelineTemplate t;
             t.name = "t";
             t.entryPointClassName = "a.Main";
             return wire(t);
         },
         R"({"name":"t","packageId":null,"entryPointClassName":"a.Main","defaultClusterConfiguration":null,)"
         R"("inputCatalogIds":[]})"},
        {"a cluster configuration of only workers",
         [] {
             // Three members of a cluster configuration are required: workers, workerUnits and
             // supervisorUnits. The other five are dropped when unset.
             ClusterConfiguration cluster;
             cluster.workers = 2;
             return wire(cluster);
         },
         R"({"workers":2,"workerUnits":null,"supervisorUnits":null})"},
        {"an activation of only high availability",
         [] {
             JobCatalogVersions activation;
             // False is a set value and must be written. Treating it like an unset member would
             // lose the caller's explicit choice.
             activation.highAvailability = false;
             return wire(activation);
         },
         R"({"highAvailability":false})"},
        {"an activation with one input catalog and a snapshot",
         [] {
             JobCatalogVersions activation;
             // Unlike the map of a PipelineVersion, this one starts unset, so it has to be created
             // before the dereference below. Dereferencing an empty optional is undefined
             // behaviour.
             activation.inputCatalogs.emplace();
             (*activation.inputCatalogs)["in"] =
                 InputCatalogVersion{InputCatalogVersion::ProcessingTypeEnum::CHANGES, 7, 3};
             activation.snapshotId = records::Uuid::fromString(templateId);
             activation.useLatestCheckpoint = true;
             return wire(activation);
         },
         R"({"inputCatalogs":{"in":{"processingType":"changes","version":7,"sinceVersion":3}},"snapshotId":")" +
             templateId + R"(","useLatestCheckpoint":true})"},
        {"an input catalog without a since version",
         [] {
             // Aggregate initialisation goes by position: processing type, version, since version.
             // Reordering those members in the struct would silently swap the two numbers wherever
             // they are set this way.
             return wire(InputCatalogVersion{InputCatalogVersion::ProcessingTypeEnum::CHANGES, 5, std::nullopt});
         },
         R"({"processingType":"changes","version":5})"},
        {"an input catalog of nothing", [] { return wire(InputCatalogVersion{}); },
         R"({"processingType":null,"version":null})"},
        {"an output catalog beyond 32 bits", [] { return wire(OutputCatalogVersion{4294967296LL}); },
         R"({"baseVersion":4294967296})"},
        {"an upgrade without its version",
         [] {
             // Both trailing members are unset, yet just toVersionId appears, as null, because it
             // is required. The other is optional and leaves no trace.
             return wire(UpgradeRequest{true, std::nullopt, std::nullopt});
         },
         R"({"highAvailability":true,"toVersionId":null})"},
        {"a resume with high availability", [] { return wire(ResumeRequest{true}); }, R"({"highAvailability":true})"},
        {"a resume of nothing", [] { return wire(ResumeRequest{}); }, "{}"},
        {"an operation without its kind", [] { return wire(Operation{}); }, R"({"requestType":null})"},
        {"a root logger at info", [] { return wire(RootLogger{RootLogger::LevelEnum::INFO}); }, R"({"level":"info"})"},
        {"loggers with only a root",
         [] {
             // The first position is the list of loggers and the second is the root. The unset
             // list is left out here, whereas an unset root is written as null in the next case.
             return wire(Loggers{std::nullopt, RootLogger{RootLogger::LevelEnum::ERROR}});
         },
         R"({"root":{"level":"error"}})"},
        {"loggers without a root",
         [] {
             // An empty Logger stays in the list as an element with two nulls. Elements are not
             // filtered out for having nothing set.
             return wire(Loggers{std::vector<Logger>{Logger{Logger::LevelEnum::DEBUG, "a.b"}, Logger{}}, std::nullopt});
         },
         R"({"logger":[{"level":"debug","name":"a.b"},{"level":null,"name":null}],"root":null})"},
        {"a logging configuration", [] { return wire(LoggingConfiguration{LoggingConfigurationWrapper{Loggers{}}}); },
         R"({"configuration":{"loggers":{"root":null}}})"},
        {"a logging configuration of nothing", [] { return wire(LoggingConfiguration{}); },
         R"({"configuration":null})"},
        {"a scheduler configuration of only a time trigger",
         [] {
             SchedulerConfiguration scheduler;
             // The crontab text comes first and the processing type second. The unset
             // catalogTriggerOptions of the enclosing record is omitted.
             scheduler.timeTriggerOptions = SchedulerConfigurationTimeTriggerOptions{
                 "0 0 * * *", SchedulerConfigurationTimeTriggerOptions::ProcessingTypeEnum::FORCE};
             return wire(scheduler);
         },
         R"({"timeTriggerOptions":{"cronJobExpression":"0 0 * * *","processingType":"force"}})"},
        {"a snapshot of nothing: its required members as null", [] { return wire(Snapshot{}); },
         R"({"created":null,"jobId":null,"pipelineId":null,"pipelineVersionId":null,"templateId":null})"},
    });
}

// The text form follows other rules than the JSON. It prints unset optional members as null too,
// indents a nested record by four more spaces, and shows strings without quotes.
TEST(PipelineRecordsTest, TextForms) {
    using records::text;
    support::checkCases({
        {"a logging configuration whose wrapper has no loggers",
         [] { return text(LoggingConfiguration{LoggingConfigurationWrapper{}}); },
         "class LoggingConfiguration {\n    _configuration: class LoggingConfigurationWrapper {\n"
         "        loggers: null\n    }\n}"},
        {"a new resource profile", [] { return text(ResourceProfile{}); },
         "class ResourceProfile {\n    id: null\n    label: null\n    name: null\n    cpuPerUnit: null\n"
         "    memoryInGiBPerUnit: null\n    diskInGiBPerUnit: null\n}"},
        {"a template nests its cluster configuration",
         [] {
             // The state prints as its wire word creation_failed and not as the constant's name,
             // and the list prints as [a, b].
             PipelineTemplate t;
             t.packageId = records::Uuid::fromString(templateId);
             t.state = PipelineTemplate::StateEnum::CREATION_FAILED;
             // The eight values are positional: workers 1, worker units 2, worker profile "w",
             // overhead 0.5, supervisor units 1, two unset supervisor members, then the profile
             // "g". A member inserted in the middle of the struct would shift the rest.
             t.defaultClusterConfiguration = ClusterConfiguration{1, 2, "w", 0.5f, 1, std::nullopt, std::nullopt, "g"};
             t.inputCatalogIds = std::vector<std::string>{"a", "b"};
             return text(t);
         },
         "class PipelineTemplate {\n    id: null\n    name: null\n    state: creation_failed\n"
         "    runtimeEnvironment: null\n    packageId: " +
             templateId +
             "\n    entryPointClassName: null\n    groupId: null\n    zri: null\n"
             "    defaultClusterConfiguration: class ClusterConfiguration {\n        workers: 1\n"
             "        workerUnits: 2\n        workerResourceProfileId: w\n"
             "        workerAdditionalOverheadMemory: 0.5\n        supervisorUnits: 1\n"
             "        supervisorResourceProfileId: null\n        supervisorAdditionalOverheadMemory: null\n"
             "        gcProfile: g\n    }\n    inputCatalogIds: [a, b]\n    description: null\n"
             "    defaultRuntimeConfiguration: null\n    created: null\n    updated: null\n    realm: null\n}"},
        {"a job read from an answer: states by their wire values, times at offset zero",
         [] {
             // Noon at +01:00 becomes 11:00Z. The text form drops seconds that are zero, giving
             // 2024-07-01T11:00Z, whereas the JSON form keeps them as :00.
             return text(base::json::readRecord<Job>(
                 R"({"state":"running","executionMode":"on-demand","created":"2024-07-01T12:00:00+01:00"})"));
         },
         "class Job {\n    id: null\n    state: running\n    catalogVersions: null\n"
         "    created: 2024-07-01T11:00Z\n    updated: null\n    runAsId: null\n"
         "    runtimeEnvironmentPatch: null\n    loggingUrl: null\n    pipelineUIUrl: null\n"
         "    executionMode: on-demand\n    highAvailability: null\n    actualRegionId: null\n"
         "    pipelineVersionId: null\n}"},
        {"an activation shows its map of input catalogs",
         [] {
             JobCatalogVersions activation;
             activation.inputCatalogs.emplace();
             (*activation.inputCatalogs)["in"] =
                 InputCatalogVersion{InputCatalogVersion::ProcessingTypeEnum::NO_CHANGES, 1, std::nullopt};
             // The text is cut just before the outputCatalog line, so the case covers the first
             // two members and is not tied to the later ones. If that label were missing, find
             // would return npos, substr would give the whole text, and the comparison would fail.
             // In the expected text the first closing brace ends the record and the second ends
             // the map.
             const std::string all = text(activation);
             return all.substr(0, all.find("    outputCatalog:"));
         },
         "class JobCatalogVersions {\n    highAvailability: null\n    inputCatalogs: {in=class InputCatalogVersion {\n"
         "        processingType: no_changes\n        version: 1\n        sinceVersion: null\n    }}\n"},
    });
    // A default version is checked in pieces instead of as one long literal: the opening lines, a
    // few members, and the number of lines.
    const std::string versionText = text(PipelineVersion{});
    EXPECT_TRUE(versionText.starts_with("class PipelineVersion {\n    id: null\n    pipelineId: null\n"));
    // The default map prints as {} and not as null, which confirms that it exists from the start.
    EXPECT_NE(versionText.find("\n    inputCatalogs: {}\n"), std::string::npos);
    EXPECT_NE(versionText.find("\n    latestOperation: null\n"), std::string::npos);
    EXPECT_NE(versionText.find("\n    outputCatalogZRI: null\n"), std::string::npos);
    // With nothing nested, each member takes one line. Twenty-five newlines make 26 lines, and
    // without the header and the closing brace that leaves 24 members, so adding or removing one
    // changes this number.
    EXPECT_EQ(std::count(versionText.begin(), versionText.end(), '\n'), 25);
}

// Direct conversion is strict: fromValue neither trims nor folds case, and it throws on a word it
// does not know. Record reading turns the same words into unset members instead, so the two paths
// have to be tested separately.
TEST(PipelineRecordsTest, FromValueIsExact) {
    // Constant names are not accepted as input: "READY" and "WARN" fail even though constants have
    // those names. An absent text is reported as 'null' within the same message pattern.
    support::checkCases({
        {"log level warn", [] { return constantOf<Logger::LevelEnum>("warn"); }, "WARN"},
        {"log level in capitals", [] { return failureOf([] { records::fromValue<Logger::LevelEnum>("WARN"); }); },
         "Unexpected value 'WARN'"},
        {"log level after a blank",
         [] { return failureOf([] { records::fromValue<RootLogger::LevelEnum>(" warn"); }); },
         "Unexpected value ' warn'"},
        {"no text", [] { return failureOf([] { records::fromValue<Logger::LevelEnum>(std::nullopt); }); },
         "Unexpected value 'null'"},
        {"catalog trigger joined by a hyphen",
         [] {
             // Separators differ between enums. The catalog trigger uses an underscore, while a
             // job's execution mode uses a hyphen as in "on-demand", so no general replacement of
             // one by the other would be correct.
             return failureOf(
                 [] { records::fromValue<SchedulerConfiguration::CatalogTriggerOptionsEnum>("version-resolver"); });
         },
         "Unexpected value 'version-resolver'"},
        {"catalog trigger",
         [] { return constantOf<SchedulerConfiguration::CatalogTriggerOptionsEnum>("version_resolver"); },
         "VERSION_RESOLVER"},
        {"job state canceled", [] { return constantOf<Job::StateEnum>("canceled"); }, "CANCELED"},
        {"job state with two l", [] { return failureOf([] { records::fromValue<Job::StateEnum>("cancelled"); }); },
         "Unexpected value 'cancelled'"},
        {"job state starting", [] { return constantOf<Job::StateEnum>("starting"); }, "STARTING"},
        {"version state by its constant name",
         [] { return failureOf([] { records::fromValue<PipelineVersion::StateEnum>("READY"); }); },
         "Unexpected value 'READY'"},
        {"template state with a capital",
         [] { return failureOf([] { records::fromValue<PipelineTemplate::StateEnum>("Created"); }); },
         "Unexpected value 'Created'"},
        {"processing type no_changes", [] { return constantOf<InputCatalogVersion::ProcessingTypeEnum>("no_changes"); },
         "NO_CHANGES"},
        {"processing type joined by a hyphen",
         [] { return failureOf([] { records::fromValue<InputCatalogVersion::ProcessingTypeEnum>("no-changes"); }); },
         "Unexpected value 'no-changes'"},
        {"operation kind that only the service reports",
         [] { return constantOf<Operation::RequestTypeEnum>("job_terminate_to_ready"); }, "JOB_TERMINATE_TO_READY"},
        {"a UUID in words", [] { return failureOf([] { records::Uuid::fromString("not-a-uuid"); }); },
         "Invalid UUID string: not-a-uuid"},
    });
    // Checked at compile time. The two level enums accept similar words but are separate types, so
    // a value of one cannot be assigned to the other without a conversion.
    static_assert(!std::is_same_v<Logger::LevelEnum, RootLogger::LevelEnum>);
}

// Equality has to tell an unset member from an empty one and must look inside nested records.
// Equal records must also give equal hash codes.
TEST(PipelineRecordsTest, EqualityAndHashCodes) {
    using records::hashCode;
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping.
    // Without them the commas inside the initialisers would split the macro arguments.
    EXPECT_NE((Loggers{std::nullopt, std::nullopt}), (Loggers{std::vector<Logger>{}, std::nullopt}));
    // Stricter than a hash normally promises, since unequal values may collide. This holds as long
    // as the hash gives an unset list and an empty list different contributions.
    EXPECT_NE(hashCode(Loggers{std::nullopt, std::nullopt}), hashCode(Loggers{std::vector<Logger>{}, std::nullopt}));

    // The two records differ by one second in updated, so equality must include the time members.
    Pipeline earlier = base::json::readRecord<Pipeline>(R"({"name":"p","updated":"2024-01-01T00:00:00Z"})");
    Pipeline later = base::json::readRecord<Pipeline>(R"({"name":"p","updated":"2024-01-01T00:00:01Z"})");
    EXPECT_NE(earlier, later);
    // 01:00 at +01:00 is midnight UTC, the same instant as in the earlier record. Equality
    // therefore depends on the instant and not on how the offset was written.
    EXPECT_EQ(earlier, base::json::readRecord<Pipeline>(R"({"name":"p","updated":"2024-01-01T01:00:00+01:00"})"));

    // The text is parsed twice to get two independent objects, so equality and hash codes are
    // compared by content, including the nested job and the map.
    const std::string versionJson = R"({"id":")" + templateId +
                                    R"(","name":"v","state":"running","latestJob":{"state":"failed"},)"
                                    R"("inputCatalogs":{"a":"zri:a"},"created":"2024-01-01T00:00:00Z"})";
    const auto version = base::json::readRecord<PipelineVersion>(versionJson);
    const auto same = base::json::readRecord<PipelineVersion>(versionJson);
    EXPECT_EQ(version, same);
    EXPECT_EQ(hashCode(version), hashCode(same));
    PipelineVersion otherJob = same;
    // The copy keeps a latestJob, but an empty one in place of the failed job. Comparing merely
    // whether the member is set would miss the difference.
    otherJob.latestJob = Job{};
    EXPECT_NE(version, otherJob);

    Job withVersions;
    // An activation with nothing in it still counts as set, so the job differs from one that has
    // no activation at all.
    withVersions.catalogVersions = JobCatalogVersions{};
    EXPECT_NE(Job{}, withVersions);

    // Builds two environments that differ just in the end date. The explicit std::string starts
    // the concatenation, because two character pointers cannot be added.
    const auto environment = [](const char* end) {
        return base::json::readRecord<RuntimeEnvironment>(std::string(R"({"id":"e","deprecationPeriodEnd":")") + end +
                                                          R"("})");
    };
    EXPECT_NE(environment("2026-01-01T00:00:00Z"), environment("2026-01-02T00:00:00Z"));
    // The round-trip test keeps {} and an empty list apart when writing, and equality has to keep
    // the same distinction.
    EXPECT_NE(base::json::readRecord<RuntimeEnvironments>("{}"),
              base::json::readRecord<RuntimeEnvironments>(R"({"availableRuntimes":[]})"));
}

}  // namespace
