// The map project and processing-operation records: the setup and activation bodies in their order, the statuses
// read from answers (defaults, nulls, states the service added later), the tri-state description and the text form
// that the process wait prints.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "base/json/JsonRecords.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/mapmaking/model/HistoryRecords.h"
#include "platform/cli/mapmaking/model/OperationRecords.h"
#include "platform/cli/mapmaking/model/ProjectRecords.h"

namespace map_project_records_test {

namespace {

using namespace ostrel::platform::cli::mapmaking::model;
namespace records = ostrel::platform::cli::records;
using support::ordered;
using support::readBack;
using BaseMapSource = ProjectConfiguration::BaseMapSourceEnum;

// Builds the body the setup cases start from. The change runs on the configuration before it is
// copied into the body, so an edit made after that copy would not reach the written text. The
// default argument is an empty std::function, which tests false, so a plain setupBody() leaves the
// name and source as they are.
ProjectSetupRequestBody setupBody(const std::function<void(ProjectConfiguration&)>& change = {}) {
    ProjectConfiguration configuration;
    configuration.name = boost::json::value("My map");
    configuration.baseMapSource = BaseMapSource::OSM;
    if (change) change(configuration);
    ProjectSetupRequestBody body;
    body._configuration = configuration;
    return body;
}

// Each case compares the written text in full, so a member that appears, vanishes or moves fails
// it. Members the configuration always writes, such as types, show up as [] without being set,
// while an unset description, tags or catalogId leaves no key behind.
TEST(MapProjectRecords, SetupBodies) {
    support::checkCases({
        {"name and source only", [] { return ordered(setupBody()); },
         R"({"configuration":{"name":"My map","types":[],"baseMapSource":"osm"}})"},
        {"a description set to null is left out",
         [] { return ordered(setupBody([](ProjectConfiguration& c) { c.description.setNull(); })); },
         R"({"configuration":{"name":"My map","types":[],"baseMapSource":"osm"}})"},
        {"an unset description is left out",
         [] { return ordered(setupBody([](ProjectConfiguration& c) { c.description.setAbsent(); })); },
         R"({"configuration":{"name":"My map","types":[],"baseMapSource":"osm"}})"},
        {"every member",
         [] {
             // The edits come after the name and source are set, yet the text follows the record's
             // own order: baseMapSource, set first, is written after types, which is filled here.
             return ordered(setupBody([](ProjectConfiguration& c) {
                 c.description = boost::json::value("text");
                 c.billingTags = std::vector<std::string>{"tag1"};
                 // A list that is set but empty is written as "tags":[], which differs from the
                 // first case, where tags were never set and the key is missing.
                 c.tags = std::vector<std::string>{};
                 // Pushing through the arrow without assigning a list first relies on a new
                 // configuration already holding one. A default without a list would break this
                 // line as well as the "types":[] expected above.
                 c.types->push_back(ProjectTypeEnum::BUILD);
                 c.types->push_back(ProjectTypeEnum::USE);
                 c.customBaseMapZri = "zri:c";
                 c.catalogId = "pre";
             }));
         },
         R"({"configuration":{"name":"My map","description":"text","billingTags":["tag1"],"tags":[],)"
         R"("types":["build","use"],"baseMapSource":"osm","customBaseMapZri":"zri:c","catalogId":"pre"}})"},
        {"an empty body", [] { return ordered(ProjectSetupRequestBody{}); }, "{}"},
        {"a configuration read back keeps its description",
         [] { return readBack<ProjectConfiguration>(R"({"name":{"n":1},"description":"d","types":["use","x"]})"); },
         R"({"name":{"n":1},"description":"d","types":["use",null],"baseMapSource":null})"},
    });
    // A configuration read with a null description equals a default one, so equality alone would
    // not show whether the null was noticed. That is why isNull is asked separately.
    const auto nullDescription = base::json::readRecord<ProjectConfiguration>(R"({"description":null})");
    EXPECT_TRUE(nullDescription.description.isNull());
    EXPECT_EQ(nullDescription, ProjectConfiguration{});
}

// Defaults and nulls part ways here: a missing resources key gives the default [], but an explicit
// null replaces that default and is written back as null. A missing state or projectZri is written
// as null, while a missing created or isActive is left out.
TEST(MapProjectRecords, StatusesReadFromAnswers) {
    support::checkCases({
        {"state and resource name only: an empty configuration and no resources",
         [] { return readBack<ProjectStatus>(R"({"state":"mapReady","projectZri":"zri:p"})"); },
         R"({"state":"mapReady","configuration":{},"projectZri":"zri:p","resources":[]})"},
        {"resources given as null", [] { return readBack<ProjectStatus>(R"({"resources":null})"); },
         R"({"state":null,"configuration":{},"projectZri":null,"resources":null})"},
        {"a state added later reads as absent, the rest is read",
         [] {
             // The unknown state becomes null without stopping the read, and the unknown key later
             // is dropped. The configuration is held as free JSON, so its null description
             // survives and its keys come out sorted. The time is brought to UTC: 14:30:40+02:00
             // becomes 12:30:40Z.
             return readBack<ProjectStatus>(
                 R"({"state":"archived","projectZri":"zri:p","isActive":false,"later":{"x":1},)"
                 R"("configuration":{"name":"n","description":null},"created":"2024-12-01T14:30:40+02:00"})");
         },
         R"({"state":null,"configuration":{"description":null,"name":"n"},"created":"2024-12-01T12:30:40Z",)"
         R"("projectZri":"zri:p","resources":[],"isActive":false})"},
        {"resources with their values and phases",
         [] {
             // "Build" differs from "build" in its first letter only, and becomes null in its own
             // slot, so three phases read give three entries written. The null serviceUrl is left
             // out of the value, and the second resource, which has neither value nor phases, gets
             // null and [].
             return readBack<ProjectListResponse>(
                 R"({"items":[{"state":"operationsReady","resources":[{"format":"developer_app","version":2,)"
                 R"("value":{"zri":"zri:r","serviceUrl":null},"phases":["build","locationService","Build"]},)"
                 R"({"format":"s3Geojson"}],"progress":{"itemsProcessed":3,"details":"d"}}]})");
         },
         R"({"items":[{"state":"operationsReady","configuration":{},)"
         R"("progress":{"modified":null,"itemsProcessed":3,"details":"d"},"projectZri":null,)"
         R"("resources":[{"format":"developer_app","version":2,"value":{"zri":"zri:r"},)"
         R"("phases":["build","locationService",null]},{"format":"s3Geojson","value":null,"phases":[]}]}]})"},
        {"an empty listing", [] { return readBack<ProjectListResponse>("{}"); }, R"({"items":[]})"},
        {"a page of base maps",
         [] { return readBack<BaseMapsListResponse>(R"({"count":1,"nextPageToken":"t","items":[{"id":"b"}]})"); },
         R"({"limit":null,"count":1,"nextPageToken":"t","items":[{"created":null,"description":null,"zri":null,)"
         R"("id":"b","layers":[],"name":null,"replication":null,"summary":null,"tags":[],"version":null}]})"},
    });
}

// Covers the strict way from text to enumerator, which throws for an unknown text, and sets it
// against reading a record, where the same text turns into null.
TEST(MapProjectRecords, EnumerationTextsAreExact) {
    EXPECT_EQ(records::fromValue<BaseMapSource>("osm"), BaseMapSource::OSM);
    EXPECT_EQ(records::fromValue<ProjectStateEnum>("operationsReady"), ProjectStateEnum::OPERATIONSREADY);
    EXPECT_EQ(records::fromValue<OperatingModeEnum>("onTheFly"), OperatingModeEnum::ONTHEFLY);
    EXPECT_EQ(records::fromValue<OperationStateEnum>("startingToRun"), OperationStateEnum::STARTINGTORUN);
    // Turns the outcome into a string so that both results go through one comparison: a text that
    // parses yields "accepted", which cannot equal the expected message. Another exception type is
    // not caught here and fails the test by itself.
    const auto refused = [](auto parse, const std::string& text) {
        try {
            parse(text);
            return std::string("accepted");
        } catch (const std::invalid_argument& failure) {
            return std::string(failure.what());
        }
    };
    EXPECT_EQ(refused([](const std::string& t) { return records::fromValue<BaseMapSource>(t); }, "OSM"),
              "Unexpected value 'OSM'");
    // The text is not trimmed before it is looked up, and the quotes in the message make the
    // leading blank visible.
    EXPECT_EQ(refused([](const std::string& t) { return records::fromValue<BaseMapSource>(t); }, " osm"),
              "Unexpected value ' osm'");
    // The enumerator's C++ name is no accepted spelling; the text that parses is "onTheFly", as
    // checked above.
    EXPECT_EQ(refused([](const std::string& t) { return records::fromValue<OperatingModeEnum>(t); }, "ONTHEFLY"),
              "Unexpected value 'ONTHEFLY'");
    // The same "OSM" that fromValue refuses is read here as a null source. Within the list, "USE"
    // becomes null in second place and "build" before it is kept, so one unknown entry does not
    // cost the others.
    EXPECT_EQ(readBack<ProjectConfiguration>(R"({"baseMapSource":"OSM","types":["build","USE"]})"),
              R"({"name":null,"types":["build",null],"baseMapSource":null})");
}

// Six members of a status are written even when unset, as null or, for nextActions, as []. Others,
// such as configuration, inputs, exclusive and errorDetails, appear only once they hold something,
// so the cases below grow from the same six keys.
TEST(MapOperationRecords, StatusesAndBodies) {
    support::checkCases({
        {"a new status writes its required members", [] { return ordered(OperationStatus{}); },
         R"({"operation":null,"mode":null,"state":null,"stateStarted":null,"progress":null,"nextActions":[]})"},
        {"an answer without progress or state, with an extra key",
         [] { return readBack<OperationStatus>(R"({"operation":"o","mode":"onDemand","extra":true})"); },
         R"({"operation":"o","mode":"onDemand","state":null,"stateStarted":null,"progress":null,"nextActions":[]})"},
        {"a state added later reads as absent",
         [] { return readBack<OperationStatus>(R"({"operation":"o","state":"hibernating","mode":"ONTHEFLY"})"); },
         R"({"operation":"o","mode":null,"state":null,"stateStarted":null,"progress":null,"nextActions":[]})"},
        {"progress, error details and resources",
         [] {
             // The progress record writes modified as null when it is missing but leaves out
             // itemsTotal and details. The null inside configuration stays because that member is
             // free JSON. Output order is the record's own: errorDetails arrives before inputs and
             // is written last.
             return readBack<OperationStatus>(
                 R"({"operation":"o","state":"failed","progress":{"itemType":"feature","itemsPerMinute":831.5,)"
                 R"("itemsProcessed":10},"errorDetails":{"title":"t","status":409,"code":"E313400","cause":"c",)"
                 R"("action":"a","correlationId":"id"},"inputs":[{"format":"livemap","version":1}],)"
                 R"("configuration":{"k":null},"exclusive":true})");
         },
         R"({"operation":"o","mode":null,"configuration":{"k":null},"state":"failed","stateStarted":null,)"
         R"("progress":{"itemType":"feature","itemsPerMinute":831.5,"modified":null,"itemsProcessed":10},)"
         R"("nextActions":[],"inputs":[{"format":"livemap","version":1}],"exclusive":true,)"
         R"("errorDetails":{"title":"t","status":409,"code":"E313400","cause":"c","action":"a",)"
         R"("correlationId":"id"}})"},
        {"an activation body without a configuration file",
         [] {
             // The configuration is given as an empty object, so the key is sent with {}. The C++
             // member carries a leading underscore that the JSON key does not have.
             ActivationRequestBody body;
             body.operation = "build";
             body.mode = OperatingModeEnum::ONDEMAND;
             body._configuration = JsonObject{};
             return ordered(body);
         },
         R"({"operation":"build","mode":"onDemand","configuration":{}})"},
        {"operation metadata keeps its configuration schema as read",
         [] {
             // The unknown mode "fast" leaves a null beside "onTheFly". The schema is not mapped
             // to a record: its nested list ["string","null"] comes back untouched, and the one
             // visible change is key order, with properties now before type.
             return readBack<OperationsMetadataResponse>(
                 R"({"items":[{"operation":"o","supportedModes":["onTheFly","fast"],"outputs":[{"format":"rzb"}],)"
                 R"("activateConfigurationSchema":{"type":"object","properties":{"a":{"type":["string","null"]}}}}]})");
         },
         R"({"items":[{"operation":"o","name":null,"description":null,"supportedModes":["onTheFly",null],)"
         R"("phases":[],"outputs":[{"format":"rzb"}],)"
         R"("activateConfigurationSchema":{"properties":{"a":{"type":["string","null"]}},"type":"object"}}]})"},
        {"an empty listing", [] { return readBack<OperationsResponse>(R"({"items":[]})"); }, R"({"items":[]})"},
        {"the history answers keep what was sent",
         [] { return readBack<OperationRunDetails>(R"({"operation":"o","configuration":{"a":1},"x":2})"); },
         R"({"operation":"o","configuration":{"a":1}})"},
    });
}

// The text form lists members that JSON would omit, such as userId or supportUrl, as null, and
// uses the C++ name _configuration. The printed layout is compared to the last blank, so any
// change to it fails here.
TEST(MapOperationRecords, TextFormShowsNestedRecordsIndented) {
    const auto status = base::json::readRecord<OperationStatus>(
        R"({"operation":"o","state":"failed","progress":{"itemType":"step","itemsProcessed":1},)"
        R"("outputs":[{"format":"release"}]})");
    // Nested records indent by four more blanks: state sits at four, itemType inside progress at
    // eight. A record within a list opens on the line of its bracket and closes with "}]" at the
    // depth of the member.
    EXPECT_EQ(records::text(status),
              "class OperationStatus {\n"
              "    operation: o\n"
              "    mode: null\n"
              "    _configuration: null\n"
              "    state: failed\n"
              "    stateStarted: null\n"
              "    userId: null\n"
              "    clientId: null\n"
              "    progress: class OperationProgress {\n"
              "        itemType: step\n"
              "        itemsPerMinute: null\n"
              "        modified: null\n"
              "        itemsProcessed: 1\n"
              "        itemsTotal: null\n"
              "        details: null\n"
              "    }\n"
              "    nextActions: []\n"
              "    supportUrl: null\n"
              "    dashboardUrl: null\n"
              "    inputs: null\n"
              "    outputs: [class ResourceReferenceFormatWithVersion {\n"
              "        format: release\n"
              "        version: null\n"
              "    }]\n"
              "    exclusive: null\n"
              "    errorDetails: null\n"
              "}");
    // Writes the status to JSON and reads it back. Members written as null, like mode and
    // stateStarted, must return as unset for the two to be equal.
    EXPECT_EQ(status, base::json::readRecord<OperationStatus>(base::json::writeCompact(base::json::toJson(status))));
}

}  // namespace

}  // namespace map_project_records_test
