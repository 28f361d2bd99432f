/*
 * Calls the pipeline API functions against a fake service and checks the requests they put on the
 * wire: method, encoded path, query, body and the two identifier headers. The fixture answers any
 * request below a common base path, and tests that need a particular answer register an exact path
 * on top. Tables of cases cover pipelines, templates, versions, environments and profiles;
 * snapshots have a loop of their own for the authorization headers. The package upload goes
 * through a connection that records the streamed body, and the last tests look at failures and at
 * how answers are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/http/Connection.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/WireCases.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/pipeline/api/PackagesApi.h"
#include "platform/cli/pipeline/api/PipelineTemplatesApi.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/pipeline/api/PipelinesApi.h"
#include "platform/cli/pipeline/api/ResourceProfilesApi.h"
#include "platform/cli/pipeline/api/RuntimeEnvironmentsApi.h"
#include "platform/cli/pipeline/api/SnapshotsApi.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::pipeline;
using namespace ostrel::platform::cli::pipeline::api;
using QueryMap = std::map<std::string, std::string>;
using support::WireCase;

// Path prefix of the fake service. The client gets it as part of its address, and expected request
// lines are written without it.
const std::string base = "/pipelines-base";
// Lower-case form of the UUID, used both as the id in answers and as the text expected in paths
// and bodies.
const std::string snapshotText = "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a";
// Headers expected whenever a call is given "r-1" and "c-1". A case that passes no identifiers
// leaves this list out.
const std::vector<std::pair<std::string, std::string>> ids{{"X-Request-ID", "r-1"}, {"X-Correlation-ID", "c-1"}};
// A flag that is not given: the calls then send no query parameter at all, which differs from
// sending false.
const std::optional<bool> noFlag;

// The fake service: lists answer an empty array, everything else an empty object.
struct PipelineApisTest : ::testing::Test {
    // Registers one handler per method for everything below the base. The platform member is
    // already constructed when this body runs, though it is declared further down. Tests that add
    // an exact path later count on that answer being used in place of this one.
    PipelineApisTest() {
        for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
            platform.onPrefix(method, base, [](const support::RecordedRequest& request) {
                // Matched against the end of the path: GET /v2/pipelines ends with "/pipelines"
                // and gets [], while GET /v2/pipelines/p-1 gets {}. The shape matters because the
                // calls read their answers, and a list call cannot be fed with the object meant
                // for a single record.
                static const std::vector<std::string> lists = {"/pipelines",  "/templates", "/versions",
                                                               "/operations", "/jobs",      "/snapshots"};
                for (const auto& list : lists) {
                    // The method is checked too, since POST /v2/pipelines has the same ending but
                    // creates one record and needs an object.
                    if (request.method == "GET" && request.path.ends_with(list)) return support::Reply::json("[]");
                }
                return support::Reply::json("{}");
            });
        }
    }
    // Makes a new client on each call, pointed at the platform's address plus the base.
    apiclient::RestClient client() const { return support::restClientOver(platform.url() + base); }

    support::FakePlatform platform;
};

// Each row gives a label, the call, the expected request line, the body and the headers; rows
// without a body expect an empty one. A resource name with colons and a slash must stay a single
// segment, so "p/1" ends up as p%2F1.
TEST_F(PipelineApisTest, PipelinesAndTemplates) {
    const apiclient::RestClient c(client());
    // Create and update send the same record, and just the two members set here appear in the
    // body.
    model::Pipeline pipeline;
    pipeline.name = "p";
    pipeline.groupId = "GROUP-1";
    // Only the name is set. The body nevertheless carries packageId, entryPointClassName and
    // defaultClusterConfiguration as null and inputCatalogIds as [], because a template writes its
    // required members even when unset.
    model::PipelineTemplate pipelineTemplate;
    pipelineTemplate.name = "t";
    support::checkWire(
        platform, base,
        {
            {"createPipeline", [&] { PipelinesApi::createPipeline(c, pipeline, "r-1", "c-1"); }, "POST /v2/pipelines",
             R"({"name":"p","groupId":"GROUP-1"})", ids},
            {"listPipelines", [&] { PipelinesApi::listPipelines(c, "r-1", "c-1"); }, "GET /v2/pipelines", "", ids},
            {"getPipeline", [&] { PipelinesApi::getPipeline(c, "p-1", "r-1", "c-1"); }, "GET /v2/pipelines/p-1", "",
             ids},
            {"updatePipeline: a resource name is one segment",
             [&] { PipelinesApi::updatePipeline(c, "zri:ostrel::pipeline:p/1", pipeline, "r-1", "c-1"); },
             "PUT /v2/pipelines/zri%3Aostrel%3A%3Apipeline%3Ap%2F1", R"({"name":"p","groupId":"GROUP-1"})", ids},
            {"deletePipeline", [&] { PipelinesApi::deletePipeline(c, "p-1", "r-1", "c-1"); },
             "DELETE /v2/pipelines/p-1", "", ids},
            {"getPipelineZri", [&] { PipelinesApi::getPipelineZri(c, "p-1", "r-1", "c-1"); },
             "GET /v2/pipelines/p-1/zri", "", ids},
            {"createPipelineTemplate: required members as null",
             [&] { PipelineTemplatesApi::createPipelineTemplate(c, pipelineTemplate, "r-1", "c-1"); },
             "POST /v2/templates",
             R"({"name":"t","packageId":null,"entryPointClassName":null,"defaultClusterConfiguration":null,)"
             R"("inputCatalogIds":[]})",
             ids},
            {"listPipelineTemplates of linkable ones",
             [&] { PipelineTemplatesApi::listPipelineTemplates(c, "r-1", "c-1", true); },
             "GET /v2/templates?linkable=true", "", ids},
            {"listPipelineTemplates without linkable",
             [&] { PipelineTemplatesApi::listPipelineTemplates(c, "r-1", "c-1", noFlag); }, "GET /v2/templates", "",
             ids},
            {"listPipelineTemplates with an empty map",
             [&] { PipelineTemplatesApi::listPipelineTemplates.withQuery(c, "r-1", "c-1", QueryMap{}); },
             "GET /v2/templates", "", ids},
            {"listPipelineTemplates with a map, sent as given",
             [&] {
                 // The withQuery form takes the query as texts, so "false" is sent literally. The
                 // empty map in the row before adds no question mark to the path.
                 PipelineTemplatesApi::listPipelineTemplates.withQuery(c, "r-1", "c-1",
                                                                       QueryMap{{"linkable", "false"}});
             },
             "GET /v2/templates?linkable=false", "", ids},
            {"getPipelineTemplate", [&] { PipelineTemplatesApi::getPipelineTemplate(c, "t-1", "r-1", "c-1"); },
             "GET /v2/templates/t-1", "", ids},
            {"deletePipelineTemplate", [&] { PipelineTemplatesApi::deletePipelineTemplate(c, "t-1", "r-1", "c-1"); },
             "DELETE /v2/templates/t-1", "", ids},
            {"getPipelineTemplateZri", [&] { PipelineTemplatesApi::getPipelineTemplateZri(c, "t-1", "r-1", "c-1"); },
             "GET /v2/templates/t-1/zri", "", ids},
            {"the identifiers are left out when not given",
             [&] { PipelinesApi::getPipeline(c, "p-1", std::nullopt, std::nullopt); }, "GET /v2/pipelines/p-1"},
        });
}

// Covers the calls below a single version. The operations that take no settings, cancel,
// deactivate and pause, must send an empty body, whereas resuming with an unset request still
// sends {}.
TEST_F(PipelineApisTest, VersionsTheirOperationsAndSettings) {
    const apiclient::RestClient c(client());
    model::PipelineVersion version;
    version.name = "v";
    model::JobCatalogVersions activation;
    // An explicit false has to reach the service as "highAvailability":false. Treating false like
    // an unset value would reduce the body to {}.
    activation.highAvailability = false;
    model::UpgradeRequest upgrade;
    // Parsed into a UUID and written back as the same text, so the expected upgrade body can be
    // put together from snapshotText.
    upgrade.toVersionId = records::Uuid::fromString(snapshotText);
    // Three wrappers give the nesting configuration, loggers, root in the JSON. The first member
    // of Loggers is unset and leaves no key, and the level WARN is written in lower case as
    // "warn".
    model::LoggingConfiguration logging{model::LoggingConfigurationWrapper{
        model::Loggers{std::nullopt, model::RootLogger{model::RootLogger::LevelEnum::WARN}}}};
    model::SchedulerConfiguration scheduler;
    // The enumerator's text is lower case with the underscore kept: "version_resolver".
    scheduler.catalogTriggerOptions = model::SchedulerConfiguration::CatalogTriggerOptionsEnum::VERSION_RESOLVER;
    // Path shared by the calls on one version; the expected lines append the operation or setting
    // to it.
    const std::string v = "/v2/pipelines/p-1/versions/v-1";
    using Api = PipelineVersionsApi;
    // Both ids of a call are encoded separately: "a b" becomes a%20b and "x/y" becomes x%2Fy, so
    // the path keeps its number of segments.
    support::checkWire(
        platform, base,
        {
            {"createPipelineVersion", [&] { Api::createPipelineVersion(c, "p-1", version, "r-1", "c-1"); },
             "POST /v2/pipelines/p-1/versions",
             R"({"name":"v","pipelineTemplateId":null,"inputCatalogs":{},"outputCatalogZRI":null})", ids},
            {"listPipelineVersions verbose", [&] { Api::listPipelineVersions(c, "p-1", "r-1", "c-1", true); },
             "GET /v2/pipelines/p-1/versions?verbose=true", "", ids},
            {"listPipelineVersions with an empty map",
             [&] { Api::listPipelineVersions.withQuery(c, "p-1", "r-1", "c-1", QueryMap{}); },
             "GET /v2/pipelines/p-1/versions", "", ids},
            {"getPipelineVersion verbose", [&] { Api::getPipelineVersion(c, "p-1", "v-1", "r-1", "c-1", true); },
             "GET " + v + "?verbose=true", "", ids},
            {"getPipelineVersion without verbose",
             [&] { Api::getPipelineVersion(c, "p-1", "v-1", "r-1", "c-1", noFlag); }, "GET " + v, "", ids},
            {"getPipelineVersion with an empty map",
             [&] { Api::getPipelineVersion.withQuery(c, "p-1", "v-1", "r-1", "c-1", QueryMap{}); }, "GET " + v, "",
             ids},
            {"deletePipelineVersion", [&] { Api::deletePipelineVersion(c, "p-1", "v-1", "r-1", "c-1"); }, "DELETE " + v,
             "", ids},
            {"schedulePipelineVersion: the activation",
             [&] { Api::schedulePipelineVersion(c, "p-1", "v-1", "r-1", "c-1", activation); },
             "POST " + v + "/operations/activate", R"({"highAvailability":false})", ids},
            {"cancelPipelineVersion: no body", [&] { Api::cancelPipelineVersion(c, "p-1", "v-1", "r-1", "c-1"); },
             "POST " + v + "/operations/cancel", "", ids},
            {"deactivatePipelineVersion: no body",
             [&] { Api::deactivatePipelineVersion(c, "p-1", "v-1", "r-1", "c-1"); },
             "POST " + v + "/operations/deactivate", "", ids},
            {"pausePipelineVersion: no body", [&] { Api::pausePipelineVersion(c, "p-1", "v-1", "r-1", "c-1"); },
             "POST " + v + "/operations/pause", "", ids},
            {"resumePipeline", [&] { Api::resumePipeline(c, "p-1", "v-1", "r-1", "c-1", model::ResumeRequest{true}); },
             "POST " + v + "/operations/resume", R"({"highAvailability":true})", ids},
            {"resumePipeline of nothing",
             [&] { Api::resumePipeline(c, "p-1", "v-1", "r-1", "c-1", model::ResumeRequest{}); },
             "POST " + v + "/operations/resume", "{}", ids},
            {"upgradePipelineVersion: the body third",
             [&] { Api::upgradePipelineVersion(c, "p-1", "v-1", upgrade, "r-1", "c-1"); },
             "POST " + v + "/operations/upgrade", R"({"toVersionId":")" + snapshotText + R"("})", ids},
            {"listOperations", [&] { Api::listOperations(c, "p-1", "v-1", "r-1", "c-1"); }, "GET " + v + "/operations",
             "", ids},
            {"getPipelineVersionOperation",
             [&] { Api::getPipelineVersionOperation(c, "p-1", "v-1", "o-1", "r-1", "c-1"); },
             "GET " + v + "/operations/o-1", "", ids},
            {"listPipelineVersionJobs", [&] { Api::listPipelineVersionJobs(c, "p-1", "v-1", "r-1", "c-1"); },
             "GET " + v + "/jobs", "", ids},
            {"getLoggingConfiguration", [&] { Api::getLoggingConfiguration(c, "p-1", "v-1", "r-1", "c-1"); },
             "GET " + v + "/logging-configuration", "", ids},
            {"updateLoggingConfiguration",
             [&] { Api::updateLoggingConfiguration(c, "p-1", "v-1", "r-1", "c-1", logging); },
             "PUT " + v + "/logging-configuration", R"({"configuration":{"loggers":{"root":{"level":"warn"}}}})", ids},
            {"getSchedulerConfiguration", [&] { Api::getSchedulerConfiguration(c, "p-1", "v-1", "r-1", "c-1"); },
             "GET " + v + "/scheduler-configuration", "", ids},
            {"updateSchedulerConfiguration",
             [&] { Api::updateSchedulerConfiguration(c, "p-1", "v-1", "r-1", "c-1", scheduler); },
             "PUT " + v + "/scheduler-configuration", R"({"catalogTriggerOptions":"version_resolver"})", ids},
            {"ids with blanks and a slash are one encoded segment each",
             [&] { Api::listOperations(c, "a b", "x/y", "r-1", "c-1"); },
             "GET /v2/pipelines/a%20b/versions/x%2Fy/operations", "", ids},
        });
}

// These two paths are not among the endings that get an array, so the fixture answers them with
// {}, and the calls have to accept an object.
TEST_F(PipelineApisTest, EnvironmentsAndProfiles) {
    const apiclient::RestClient c(client());
    support::checkWire(
        platform, base,
        {
            {"listRuntimeEnvironments", [&] { RuntimeEnvironmentsApi::listRuntimeEnvironments(c, "r-1", "c-1"); },
             "GET /v2/runtimeEnvironments", "", ids},
            {"listResourceProfiles", [&] { ResourceProfilesApi::listResourceProfiles(c, "r-1", "c-1"); },
             "GET /v2/resourceProfiles", "", ids},
        });
}

// The run's bearer token is the one "Authorization" whatever the call gives, and an absent claims argument leaves its
// header out instead of sending the placeholder.
TEST_F(PipelineApisTest, SnapshotsSendTheRunsTokenAndClaimsOnlyWhenGiven) {
    const apiclient::RestClient c(client());
    // Given in upper case on purpose of the path check: the request must carry the lower-case
    // snapshotText, so the UUID's own text form is used and not the text it was parsed from.
    const auto snapshot = records::Uuid::fromString("5A0E0E7C-9B1D-4C3E-8F2A-6B7C8D9E0F1A");
    // Holds what the loop below needs to compare. Empty claims mean that the header must be
    // missing, not that it is sent without a value.
    struct Case {
        std::string label;
        std::function<void()> call;
        std::string requestLine;
        std::optional<std::string> claims;
    };
    const std::vector<Case> cases = {
        {"listSnapshots without either",
         [&] { SnapshotsApi::listSnapshots(c, "p-1", "r-1", "c-1", std::nullopt, std::nullopt); },
         "GET /v2/pipelines/p-1/snapshots", std::nullopt},
        {"getSnapshot with an authorization of its own",
         [&] { SnapshotsApi::getSnapshot(c, "p-1", snapshot, "r-1", "c-1", "Bearer other", std::nullopt); },
         "GET /v2/pipelines/p-1/snapshots/" + snapshotText, std::nullopt},
        {"getSnapshot with claims",
         [&] { SnapshotsApi::getSnapshot(c, "p-1", snapshot, "r-1", "c-1", std::nullopt, "claims-1"); },
         "GET /v2/pipelines/p-1/snapshots/" + snapshotText, "claims-1"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.label);
        // Drops what earlier cases recorded; otherwise the second case would find two requests and
        // fail the count below.
        platform.clearRecords();
        one.call();
        const auto requests = platform.requests();
        // Ends the test when the count is wrong, since front() on an empty list is undefined.
        ASSERT_EQ(requests.size(), 1u);
        const auto& request = requests.front();
        // The recorded path includes the base, which is cut off so that the case can state the
        // path alone.
        EXPECT_EQ(request.method + " " + request.path.substr(base.size()), one.requestLine);
        // Compares the full list of values, so a second "Authorization" header would be noticed.
        // In the case that passes "Bearer other" the run's token must still be the single value.
        EXPECT_EQ(request.headerValues("Authorization"), std::vector<std::string>{"Bearer the-token"});
        // Without claims an empty list is expected, which a header sent with a placeholder or an
        // empty value would not match.
        EXPECT_EQ(request.headerValues("Authorization-Claims"),
                  one.claims ? std::vector<std::string>{*one.claims} : std::vector<std::string>{});
        EXPECT_EQ(request.header("X-Request-ID"), "r-1");
        EXPECT_EQ(request.header("X-Correlation-ID"), "c-1");
        EXPECT_EQ(request.header("Accept"), "application/json");
    }
}

// A loopback connection that keeps the bytes of the streamed bodies it sends (the fake platform takes multipart
// bodies apart).
class StreamedBodies final : public base::http::Connection {
public:
    // Works on a copy, as the request is const and a body source can be read just once. The bytes
    // are collected into the plain body, which is both kept for the test and sent on, so the
    // platform still receives the complete request.
    base::http::Response execute(const base::http::Request& request) override {
        base::http::Request sent = request;
        if (sent.bodySource) {
            // Reads pieces of up to 512 bytes until the source returns 0. Appending by count keeps
            // zero bytes, which the jar content below contains.
            char buffer[512];
            while (const std::size_t got = sent.bodySource(buffer, sizeof buffer)) sent.body.append(buffer, got);
            // The source is used up by now. Clearing it makes the request an ordinary one whose
            // content is the collected body.
            sent.bodySource = nullptr;
            // The length announced for the stream must equal the number of bytes it really
            // delivered. This has to be checked before the next line clears the length.
            EXPECT_EQ(sent.bodyLength, static_cast<std::int64_t>(sent.body.size()));
            sent.bodyLength.reset();
        }
        // Recorded before sending, so the body is available even if the send throws. A request
        // without a source adds its plain body.
        bodies.push_back(sent.body);
        return connection_.execute(sent);
    }
    // One entry per request, in the order sent.
    std::vector<std::string> bodies;

private:
    base::http::HttpConnection connection_;
};

TEST_F(PipelineApisTest, PackagesAreOneMultipartFilePart) {
    const qev::test::TempDir dir;
    // The length is given explicitly because the content holds a zero byte: built from the bare
    // literal, the string would end after "PK\x03\x04". The six leading bytes and the ten of " jar
    // bytes" make 16.
    const auto jar = dir.write("lib/pipeline-1.0.jar", std::string("PK\x03\x04\0\xff jar bytes", 16));
    // An exact path for the upload, so the answer carries an id and entry points that can be
    // checked instead of the fixture's empty object.
    platform.on("POST", base + "/v2/packages",
                support::Reply::json(R"({"id":")" + snapshotText +
                                     R"(","fileName":"pipeline-1.0.jar","entryPoints":["a.Main"]})"));
    // Held by shared pointer, because the client uses the connection while the test reads the
    // recorded bodies from it afterwards.
    const auto sent = std::make_shared<StreamedBodies>();
    const auto answer =
        PackagesApi::createPackage(support::restClientOver(platform.url() + base, sent), jar, "r-1", "c-1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id->toString(), snapshotText);
    EXPECT_EQ(answer->entryPoints, std::vector<std::string>{"a.Main"});

    const auto requests = platform.requestsTo("POST", base + "/v2/packages");
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    const std::string contentType = request.header("Content-Type").value_or("");
    ASSERT_TRUE(contentType.starts_with("multipart/form-data; boundary=")) << contentType;
    // The first equals sign is the one that ends "boundary=", which the assertion above has made
    // sure of. The boundary is taken from the header, as its value is not fixed.
    const std::string boundary = contentType.substr(contentType.find('=') + 1);
    EXPECT_EQ(request.header("X-Request-ID"), "r-1");
    EXPECT_EQ(request.header("X-Correlation-ID"), "c-1");
    EXPECT_EQ(request.header("Accept"), "application/json");
    // The part is named jarPackage, and its filename is the last path component alone: the file
    // lies in lib/, but that directory must not be sent.
    const std::string head = "--" + boundary +
                             "\r\nContent-Disposition: form-data; name=\"jarPackage\"; filename=\"pipeline-1.0.jar\""
                             "\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n";
    ASSERT_EQ(sent->bodies.size(), 1u);
    const std::string& body = sent->bodies.front();
    // Must hold before the head is cut off, since substr throws when the start lies beyond the end
    // of the body.
    ASSERT_TRUE(body.starts_with(head)) << ::testing::PrintToString(body.substr(0, 200));
    // The whole file, then the closing boundary: one part only.
    const std::string rest = body.substr(head.size());
    // Built with the same explicit length as the file, so that the zero byte and what follows it
    // take part in the comparison.
    const std::string content = std::string("PK\x03\x04\0\xff jar bytes", 16);
    EXPECT_EQ(rest, content + "\r\n--" + boundary + "--\r\n") << ::testing::PrintToString(rest);
}

TEST_F(PipelineApisTest, AMissingPackageFileFailsBeforeAnyRequest) {
    const qev::test::TempDir dir;
    // The directory exists and the file does not, so the failure comes from reading the file and
    // not from the path to it.
    EXPECT_THROW(PackagesApi::createPackage(client(), dir.path() / "absent.jar", "r-1", "c-1"),
                 apiclient::FileReadException);
    // An empty list shows that the file problem surfaces before anything is sent, so the service
    // never sees a half-finished upload.
    EXPECT_TRUE(platform.requestsTo("POST", base + "/v2/packages").empty());
}

// Replaces the fixture's plain answers with particular ones and checks what callers get: missing
// or unknown values become empty, while an error status or a malformed id becomes an exception.
TEST_F(PipelineApisTest, AnswersAreReadOrFailClearly) {
    platform.on("GET", base + "/v2/pipelines/p-1/zri", support::Reply::json(R"({"zri":"zri:ostrel::pipeline:p-1"})"));
    // Valid JSON without the expected zri: the call returns a record whose zri is empty, and does
    // not throw.
    platform.on("GET", base + "/v2/templates/t-1/zri", support::Reply::json(R"({"name":"x"})"));
    // The delete call has no use for an answer body, so unexpected content must not make it fail.
    // The bare call further down passes by returning.
    platform.on("DELETE", base + "/v2/pipelines/p-1", support::Reply::json(R"({"not":"read"})"));
    platform.on("GET", base + "/v2/pipelines/missing", support::Reply::json(R"({"title":"Not found"})", 404));
    // An id that is no UUID is not softened to null the way an unknown enumeration text is; it
    // makes the whole listing fail.
    platform.on("GET", base + "/v2/pipelines/p-1/versions",
                support::Reply::json(R"([{"id":"v-1-is-no-uuid","name":"v"}])"));
    // "done" is not a known state and reads as absent, the extra key is ignored, and the request
    // type beside them is still read.
    platform.on("GET", base + "/v2/pipelines/p-1/versions/v-1/operations/o-1",
                support::Reply::json(R"({"state":"done","requestType":"activate","extra":true})"));
    const apiclient::RestClient c(client());

    EXPECT_EQ(PipelinesApi::getPipelineZri(c, "p-1", "r", "c")->zri, "zri:ostrel::pipeline:p-1");
    EXPECT_EQ(PipelineTemplatesApi::getPipelineTemplateZri(c, "t-1", "r", "c")->zri, std::nullopt);
    PipelinesApi::deletePipeline(c, "p-1", "r", "c");

    // The exception has to carry the status as a number as well as in its message. Only the start
    // of the message is compared, leaving the rest free to name the request.
    try {
        PipelinesApi::getPipeline(c, "missing", "r", "c");
        ADD_FAILURE() << "no failure";
    } catch (const apiclient::CliServiceException& e) {
        EXPECT_EQ(e.status(), 404);
        EXPECT_TRUE(std::string(e.what()).starts_with("Service returned error 404 while requesting")) << e.what();
    }
    // The request itself succeeds here, so the failure is a decoding one, of a different type than
    // the service error above. The message must quote the offending text so that the bad value can
    // be found.
    try {
        PipelineVersionsApi::listPipelineVersions.withQuery(c, "p-1", "r", "c", QueryMap{});
        ADD_FAILURE() << "no failure";
    } catch (const apiclient::RestDecodeException& e) {
        EXPECT_NE(std::string(e.what()).find("expected a UUID, found \"v-1-is-no-uuid\""), std::string::npos)
            << e.what();
    }
    const auto operation = PipelineVersionsApi::getPipelineVersionOperation(c, "p-1", "v-1", "o-1", "r", "c");
    // Guards the arrow accesses below, which need an operation to be present.
    ASSERT_TRUE(operation);
    EXPECT_FALSE(operation->state);  // neither done nor failed for a caller that polls
    EXPECT_EQ(operation->requestType, model::Operation::RequestTypeEnum::ACTIVATE);
}

}  // namespace
