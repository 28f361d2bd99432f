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

// Short form for the lambda that reads operation requests, which needs a parsed value rather than
// text.
boost::json::value json(const std::string& text) {
    return base::json::parseJson(text);
}

// Operation requests are variants, so this accepts any variant and writes whichever alternative it
// holds. Keeping the field order matters because the expected texts below are compared with a
// fixed order.
template <class... K>
std::string written(const std::variant<K...>& value) {
    return base::json::writeCompactInOrder(base::json::toJson(value));
}

// The records are filled first and written inside the table's lambdas, which hold them by
// reference. Each expected text therefore shows both the order of the fields and which unset ones
// appear.
TEST(PipelineV3RecordsTest, PipelinesAndVersionsWriteTheirFieldsInDeclaredOrder) {
    PipelineVersion four;
    four.name = "v";
    // An empty Bindings is not the same as none: it is written as {}, while a version that never
    // had bindings writes null.
    four.bindings = Bindings{};
    four.templateZri = "zri:t";
    four.templateVersionId = "latest";

    Pipeline named;
    named.name = "p";

    ClusterConfiguration cluster;
    cluster.workers = 2;
    cluster.workerUnits = 3;
    cluster.supervisorUnits = 1;
    // A float, and the expected text is 0.05. Widening it to double before printing would show the
    // rounding error, 0.0500000007 and so on.
    cluster.workerAdditionalOverheadMemory = 0.05f;
    // Has the same three values as the cluster above, so the two expected texts differ by the
    // order of workers and workerUnits and by the overhead field that is unset here.
    DefaultClusterConfiguration defaults;
    defaults.workers = 2;
    defaults.workerUnits = 3;
    defaults.supervisorUnits = 1;

    Bindings bindings;
    // The map itself is optional and has to be created before entries can be added. The three
    // entries are an empty list, which is kept, an unset list, which is dropped with its key, and
    // a list whose second reference has no ZRI and is written as {"zri":null}.
    bindings.catalogBindings.emplace();
    (*bindings.catalogBindings)["empty"] = std::vector<CatalogReference>{};
    (*bindings.catalogBindings)["unset"] = std::nullopt;
    (*bindings.catalogBindings)["one"] = std::vector<CatalogReference>{CatalogReference{"zri:c"}, CatalogReference{}};

    PipelineVersion streamed;
    // Values here are free JSON, so a null can be stored, yet writing drops the entry "unset" and
    // keeps the number 2.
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
             // The second member of CatalogPorts is left unset and does not appear, so only the
             // inputs are written.
             return ordered(Ports{CatalogPorts{std::vector<std::string>{"a", "b"}, {}}});
         },
         R"({"catalogPorts":{"inputs":["a","b"]}})"},
    });
}

// Each row reads a text and writes it again, so a difference between the two shows what reading
// changed. Required fields missing from the input come back as null, optional ones stay away, and
// a state outside the known texts, such as "stopped" or "Ready", is lost without an error.
TEST(PipelineV3RecordsTest, AnswersReadAndWriteBack) {
    support::checkCases({
        {"a pipeline sent back carries the fields the service set",
         [] {
             // The offset is converted when read: 10:15:30+01:00 is 09:15:30Z. The second time is
             // already UTC and keeps its fraction, .250. The unknown field "extra" is ignored and
             // does not come back.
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
             // Nested job and operation records keep all the fields given. In the output they
             // stand between bindings and name, because the version's field order decides, not the
             // input.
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
    // Two activate requests are used: this one starts from a snapshot, the later one from
    // catalogs. The fields that are not set in either are left out.
    OperationRequestActivate snapshot;
    snapshot.snapshotId = "s-1";
    snapshot.requestType = OperationType::ACTIVATE;
    // The target version is left out on purpose: it is required, so it must appear as null instead
    // of vanishing.
    OperationRequestUpgrade upgrade;
    upgrade.requestType = OperationType::UPGRADE;
    OperationRequestActivate inputs;
    inputs.requestType = OperationType::ACTIVATE;
    inputs.highAvailability = true;
    // The first catalog entry has no sinceVersion, which is left out. The second has no value at
    // all, so its key "b" disappears from the output.
    inputs.inputCatalogs.emplace();
    (*inputs.inputCatalogs)["a"] = InputCatalogVersion{InputCatalogVersion::ProcessingTypeEnum::NOCHANGES, 5, {}};
    (*inputs.inputCatalogs)["b"] = std::nullopt;
    inputs.outputCatalog = OutputCatalogVersion{7};
    OperationRequestResume resume;
    // A false that was set is written, unlike an unset flag, which is left out.
    resume.highAvailability = false;
    resume.runAsId = "zri:app";
    resume.requestType = OperationType::RESUME;

    // Wrapping a record in OperationRequest makes it a variant, which written() needs. The pause
    // row shows that the kind is not derived from the alternative held: left unset, it is written
    // as null. The rows on options show a start value: new options write highAvailability as
    // false.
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
             // The kind "jobTerminateToReady" can be read although none of the request records
             // above has it. The options text has no highAvailability, so its start value false
             // remains and is written back.
             return readBack<PipelineOperation>(
                 R"({"requestType":"jobTerminateToReady","state":"beingProcessed","options":{"runAsId":"r"}})");
         },
         R"({"requestType":"jobTerminateToReady","state":"beingProcessed","options":{"highAvailability":false,)"
         R"("runAsId":"r"}})"},
        {"options with a null highAvailability read as unset",
         [] {
             // An explicit null replaces the start value false, so the field becomes unset and the
             // options come back as {}. The state is spelled with underscores, matches no known
             // text and is dropped.
             return readBack<PipelineOperation>(R"({"options":{"highAvailability":null},"state":"being_processed"})");
         },
         R"({"requestType":null,"options":{}})"},
        {"a job whose state has a capital reads without it",
         [] { return readBack<Job>(R"({"id":"j","state":"ClusterReady","highAvailability":false})"); },
         R"({"id":"j","highAvailability":false})"},
        {"a job configuration keeps nested values and null entries",
         [] {
             // The job configuration is free-form: nested objects, mixed lists and the null entry
             // all come back unchanged. The stream configuration of a version, by contrast, loses
             // its null entries.
             return readBack<Job>(
                 R"({"jobConfiguration":{"inputCatalogs":{"a":{"version":1}},"list":[1,"x"],"runAsId":null}})");
         },
         R"({"jobConfiguration":{"inputCatalogs":{"a":{"version":1}},"list":[1,"x"],"runAsId":null}})"},
        {"a page of jobs without a token", [] { return readBack<JobsList>(R"({"results":[]})"); }, R"({"results":[]})"},
        {"operation options with output catalog and input catalogs",
         [] {
             // The null catalog "b" is dropped, while the empty output catalog is kept and gains
             // its required baseVersion as null. highAvailability is missing from the input and
             // comes back as false.
             return readBack<OperationOptions>(
                 R"({"inputCatalogs":{"a":{"processingType":"changes","version":3,"sinceVersion":1},"b":null},)"
                 R"("outputCatalog":{},"toVersionId":"2"})");
         },
         R"({"highAvailability":false,"inputCatalogs":{"a":{"processingType":"changes","version":3,)"
         R"("sinceVersion":1}},"outputCatalog":{"baseVersion":null},"toVersionId":"2"})"},
    });
}

// The text in requestType decides which alternative is created. It may be the short wire name or
// the record's class name, and anything else gives no request at all.
TEST(PipelineV3RecordsTest, OperationRequestsAreReadByEitherKind) {
    const auto read = [](const std::string& text) {
        // Reads into an optional variant, so an unknown kind can come back as nullopt instead of
        // as an exception.
        return base::json::fromJson<std::optional<OperationRequest>>(json(text));
    };
    const auto shortKind = read(R"({"requestType":"pause"})");
    // Both conditions are asserted together: the optional must hold a value before its alternative
    // is examined, and std::get below would throw for another alternative.
    ASSERT_TRUE(shortKind && std::holds_alternative<OperationRequestPause>(*shortKind));
    EXPECT_EQ(std::get<OperationRequestPause>(*shortKind).requestType, OperationType::PAUSE);

    const auto className = read(R"({"toVersionId":"4","requestType":"OperationRequestUpgrade"})");
    ASSERT_TRUE(className && std::holds_alternative<OperationRequestUpgrade>(*className));
    // The class name selects the record but is no operation type, so the field itself stays unset.
    // Writing this request back would lose the kind unless it is set first.
    EXPECT_EQ(std::get<OperationRequestUpgrade>(*className).requestType, std::nullopt);
    EXPECT_EQ(std::get<OperationRequestUpgrade>(*className).toVersionId, "4");

    EXPECT_EQ(read(R"({"requestType":"restart"})"), std::nullopt);
    // Without requestType the result is empty, even though toVersionId is a field of upgrade
    // requests: the kind is not inferred from the other fields.
    EXPECT_EQ(read(R"({"toVersionId":"4"})"), std::nullopt);
}

TEST(PipelineV3RecordsTest, SchedulerAndLoggingConfigurations) {
    SchedulerConfiguration resolver;
    resolver.catalogTriggerOptions = SchedulerConfiguration::CatalogTriggerOptionsEnum::VERSIONRESOLVER;
    SchedulerConfiguration forced;
    // emplace creates the time trigger so that one field can be set on it. Its cron expression
    // stays unset and is written as null, because it is required once a time trigger exists.
    forced.timeTriggerOptions.emplace().processingType =
        SchedulerConfigurationTimeTriggerOptions::ProcessingTypeEnum::FORCE;

    Loggers rootOnly;
    rootOnly.root = RootLogger{RootLogger::LevelEnum::INFO};
    LoggingConfiguration logging;
    // Fills both the list and the root, so that one row covers the full nesting. The outer member
    // is _configuration, but the JSON name is "configuration" in both directions.
    logging._configuration.emplace().loggers =
        Loggers{std::vector<Logger>{Logger{Logger::LevelEnum::DEBUG, "N"}}, RootLogger{RootLogger::LevelEnum::INFO}};

    // Compares empty records as well: a scheduler without triggers is {}, whereas loggers without
    // a root and an empty logging configuration write their required field as null. Level texts
    // are matched by case: "WARN" is read as unset and comes back as null, and "warn" is kept.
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

}  // namespace
