// The REST interfaces of the pipeline service, version 3, against the fake platform: the request line, body and
// headers of every operation and of the query-map forms, the two multipart uploads, and failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/http/Connection.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/WireCases.h"
#include "platform/cli/apiclient/LookupUtils.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/pipeline/v3/api/JobsAndOperationsApi.h"
#include "platform/cli/pipeline/v3/api/PipelineTemplatesApi.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"
#include "platform/cli/pipeline/v3/api/ResourceProfilesApi.h"
#include "platform/cli/pipeline/v3/api/RuntimeEnvironmentsApi.h"
#include "platform/cli/pipeline/v3/api/SnapshotsApi.h"
#include "support/CommandHarness.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::pipeline::v3;
using namespace ostrel::platform::cli::pipeline::v3::api;
using Query = std::map<std::string, std::string>;

// Kept apart from the expected request lines: the tables write "GET /pipelines" and hand this
// prefix to checkWire separately, while recorded paths read straight from the platform include it,
// as in "POST /pipelines/v3/templates".
const std::string base = "/pipelines/v3";
const std::string pipelineZri = "zri:ostrel::org:pipeline/p-1";
// The ZRI as a single path segment. Its four colons become %3A and its slash becomes %2F; a bare
// slash would split the id into two segments and address another resource. The hyphen stays as it
// is.
const std::string pipelineSegment = "zri%3Aostrel%3A%3Aorg%3Apipeline%2Fp-1";
const std::string templateZri = "zri:ostrel::org:pipeline-template/t-1";
const std::string templateSegment = "zri%3Aostrel%3A%3Aorg%3Apipeline-template%2Ft-1";
// Empty optionals with a type, standing for an argument that is not given. They tell "absent" from
// a real value: noFlag leaves a parameter out of the query, whereas false is sent as
// "force=false".
const std::optional<std::string> none;
const std::optional<std::int32_t> noSize;
const std::optional<bool> noFlag;
// The header expected wherever a call passes "r-1" as its request id. The case that passes none
// instead lists no header.
const std::pair<std::string, std::string> requestId{"X-Request-ID", "r-1"};

// GoogleTest builds a new fixture for each test, so requests recorded by one test are not counted
// in another. Within one test the records add up, which is why the upload test clears them between
// its calls.
struct PipelineV3ApiTest : ::testing::Test {
    // Members are built before the constructor body runs, so the platform already exists when its
    // answers are set up. Tests that need particular answers use a platform of their own instead.
    PipelineV3ApiTest() { support::answerEverything(platform, base); }
    // Builds a new client on each call. The null stands where the upload tests pass a connection
    // of their own, and the encoder is the one that the pipeline interfaces supply for request
    // bodies.
    apiclient::RestClient client() const {
        return support::restClientOver(platform.url() + base, nullptr, ApiClient::Api::bodyEncoder());
    }

    support::FakePlatform platform;
    qev::test::TempDir dir;
};

TEST_F(PipelineV3ApiTest, PipelinesApi) {
    const apiclient::RestClient pipelines(client());
    model::Pipeline pipeline;
    pipeline.name = "p";
    pipeline.description = "d";
    // Read from JSON rather than assembled, so the update below carries fields that only an answer
    // would fill in. The creation time goes out in UTC: 03:04:05+01:00 becomes 02:04:05Z. The
    // expected text also follows the record's field order, not the order read here.
    const auto fetched = base::json::readRecord<model::Pipeline>(
        R"({"zri":"zri:p","name":"p","created":"2024-01-02T03:04:05+01:00","realm":"r"})");
    model::PipelineVersion version;
    version.name = "v";
    version.templateZri = templateZri;
    version.templateVersionId = "latest";
    // The bindings start out unset; emplace creates them and returns a reference, so the map can
    // be assigned in the same statement. The single entry goes out as "in":[{"zri":"zri:c"}].
    version.bindings.emplace().catalogBindings = {{"in", std::vector<model::CatalogReference>{{"zri:c"}}}};
    model::LoggingConfiguration logging;
    // The member has a leading underscore but its JSON name is "configuration". The logger list is
    // given as nullopt and is left out of the expected body, which holds the root level alone, in
    // lower case.
    logging._configuration.emplace().loggers =
        model::Loggers{std::nullopt, model::RootLogger{model::RootLogger::LevelEnum::WARN}};
    model::SchedulerConfiguration scheduler;
    // Only the time trigger is set, so the expected body has no catalog trigger. The enumerator
    // CHANGES goes out as "changes", and the cron expression goes out as the text given here.
    scheduler.timeTriggerOptions = model::SchedulerConfigurationTimeTriggerOptions{
        "0 4 * * *", model::SchedulerConfigurationTimeTriggerOptions::ProcessingTypeEnum::CHANGES};
    const std::string versionPath = "/pipelines/" + pipelineSegment + "/versions/3";

    // A row holds a label, the call, the request line without the prefix, the body and the
    // expected headers. The calls capture the records above by reference, so those records must
    // stay alive and unchanged until checkWire returns. Optional arguments show up in the query
    // only when given: force set to true adds "?force=true", noFlag adds nothing, and a size of 5
    // without a token gives "?pageSize=5".
    support::checkWire(
        platform, base,
        {
            {"createPipeline",
             [&] { PipelinesApi::createPipeline(pipelines, pipeline, "r-1"); },
             "POST /pipelines",
             R"({"description":"d","name":"p"})",
             {requestId}},
            {"createPipeline without a request id", [&] { PipelinesApi::createPipeline(pipelines, pipeline, none); },
             "POST /pipelines", R"({"description":"d","name":"p"})"},
            {"getPipeline",
             [&] { PipelinesApi::getPipeline(pipelines, pipelineZri, "r-1"); },
             "GET /pipelines/" + pipelineSegment,
             "",
             {requestId}},
            {"updatePipeline sends back what the service set",
             [&] { PipelinesApi::updatePipeline(pipelines, pipelineZri, fetched, "r-1"); },
             "PUT /pipelines/" + pipelineSegment,
             R"({"created":"2024-01-02T02:04:05Z","zri":"zri:p","name":"p","realm":"r"})",
             {requestId}},
            {"deletePipeline forced",
             [&] { PipelinesApi::deletePipeline(pipelines, pipelineZri, "r-1", true); },
             "DELETE /pipelines/" + pipelineSegment + "?force=true",
             "",
             {requestId}},
            {"deletePipeline",
             [&] { PipelinesApi::deletePipeline(pipelines, pipelineZri, "r-1", noFlag); },
             "DELETE /pipelines/" + pipelineSegment,
             "",
             {requestId}},
            {"deletePipeline with a query map",
             [&] {
                 // The map form replaces the typed optional parameters with ready text; the path
                 // arguments and the request id stay as they were. "false" is sent as written and
                 // is not treated as a missing flag.
                 PipelinesApi::deletePipeline.withQuery(pipelines, pipelineZri, "r-1", Query{{"force", "false"}});
             },
             "DELETE /pipelines/" + pipelineSegment + "?force=false",
             "",
             {requestId}},
            {"listPipelines",
             [&] { PipelinesApi::listPipelines(pipelines, "r-1", none, noSize); },
             "GET /pipelines",
             "",
             {requestId}},
            {"listPipelines, a page",
             [&] { PipelinesApi::listPipelines(pipelines, "r-1", "abc", 10); },
             "GET /pipelines?pageToken=abc&pageSize=10",
             "",
             {requestId}},
            {"listPipelines with a query map",
             [&] {
                 // Values in a query map go out as they are, so the caller has to encode them.
                 // "a%2Bb" must arrive unchanged; encoding it a second time would turn it into
                 // "a%252Bb", a different token.
                 PipelinesApi::listPipelines.withQuery(pipelines, "r-1", Query{{"pageToken", "a%2Bb"}});
             },
             "GET /pipelines?pageToken=a%2Bb",
             "",
             {requestId}},
            {"createPipelineVersion",
             [&] { PipelinesApi::createPipelineVersion(pipelines, pipelineZri, version, "r-1"); },
             "POST /pipelines/" + pipelineSegment + "/versions",
             R"({"bindings":{"catalogBindings":{"in":[{"zri":"zri:c"}]}},"name":"v","templateZri":")" + templateZri +
                 R"(","templateVersionId":"latest"})",
             {requestId}},
            {"getPipelineVersion",
             [&] { PipelinesApi::getPipelineVersion(pipelines, pipelineZri, "3", "r-1"); },
             "GET " + versionPath,
             "",
             {requestId}},
            {"deletePipelineVersion",
             [&] { PipelinesApi::deletePipelineVersion(pipelines, pipelineZri, "3", "r-1"); },
             "DELETE " + versionPath,
             "",
             {requestId}},
            {"listPipelineVersions",
             [&] { PipelinesApi::listPipelineVersions(pipelines, pipelineZri, "r-1", none, 5); },
             "GET /pipelines/" + pipelineSegment + "/versions?pageSize=5",
             "",
             {requestId}},
            {"listPipelineVersions with a query map",
             [&] { PipelinesApi::listPipelineVersions.withQuery(pipelines, pipelineZri, "r-1", Query{}); },
             "GET /pipelines/" + pipelineSegment + "/versions",
             "",
             {requestId}},
            {"getLoggingConfiguration",
             [&] { PipelinesApi::getLoggingConfiguration(pipelines, pipelineZri, "3", "r-1"); },
             "GET " + versionPath + "/loggingconfiguration",
             "",
             {requestId}},
            {"updateLoggingConfiguration",
             [&] { PipelinesApi::updateLoggingConfiguration(pipelines, pipelineZri, "3", "r-1", logging); },
             "PUT " + versionPath + "/loggingconfiguration",
             R"({"configuration":{"loggers":{"root":{"level":"warn"}}}})",
             {requestId}},
            {"getSchedulerConfiguration",
             [&] { PipelinesApi::getSchedulerConfiguration(pipelines, pipelineZri, "3", "r-1"); },
             "GET " + versionPath + "/schedulerconfiguration",
             "",
             {requestId}},
            {"updateSchedulerConfiguration",
             [&] { PipelinesApi::updateSchedulerConfiguration(pipelines, pipelineZri, "3", "r-1", scheduler); },
             "PUT " + versionPath + "/schedulerconfiguration",
             R"({"timeTriggerOptions":{"cronJobExpression":"0 4 * * *","processingType":"changes"}})",
             {requestId}},
        });
}

// Covers four interfaces with one client, since they share the base path. Operations and jobs hang
// under a version and snapshots directly under the pipeline, while runtime environments and
// resource profiles take no id at all.
TEST_F(PipelineV3ApiTest, JobsAndOperationsSnapshotsEnvironmentsAndProfiles) {
    const apiclient::RestClient pipelines(client());
    model::OperationRequestCancel cancel;
    // The kind is a field of its own and does not follow from the C++ type of the record, so it
    // has to be set by hand for the body to name the operation.
    cancel.requestType = model::OperationType::CANCEL;
    model::OperationRequestUpgrade upgrade;
    upgrade.requestType = model::OperationType::UPGRADE;
    // The upgrade has fields besides its kind. The expected body puts highAvailability first and
    // requestType last, whatever the order of the assignments here.
    upgrade.toVersionId = "4";
    upgrade.highAvailability = true;
    const std::string versionPath = "/pipelines/" + pipelineSegment + "/versions/3";

    // Both createOperation rows go through the same function with different record types and the
    // same URL; only the body tells the service which operation is meant. The operation id "o/1"
    // shows that ids further down the path are encoded too: it becomes "o%2F1" and remains one
    // segment.
    support::checkWire(platform, base,
                       {
                           {"createOperation, a cancel request",
                            [&] { JobsAndOperationsApi::createOperation(pipelines, pipelineZri, "3", cancel, "r-1"); },
                            "POST " + versionPath + "/operations",
                            R"({"requestType":"cancel"})",
                            {requestId}},
                           {"createOperation, an upgrade request",
                            [&] { JobsAndOperationsApi::createOperation(pipelines, pipelineZri, "3", upgrade, "r-1"); },
                            "POST " + versionPath + "/operations",
                            R"({"highAvailability":true,"toVersionId":"4","requestType":"upgrade"})",
                            {requestId}},
                           {"getOperation",
                            [&] { JobsAndOperationsApi::getOperation(pipelines, pipelineZri, "3", "o/1", "r-1"); },
                            "GET " + versionPath + "/operations/o%2F1",
                            "",
                            {requestId}},
                           {"listOperations",
                            [&] { JobsAndOperationsApi::listOperations(pipelines, pipelineZri, "3", "r-1", "t", 2); },
                            "GET " + versionPath + "/operations?pageToken=t&pageSize=2",
                            "",
                            {requestId}},
                           {"listOperations with a query map",
                            [&] {
                                // The map may name just some of the parameters: without a
                                // pageToken entry none is sent. The size is the text "2" here,
                                // where the typed form takes a number.
                                JobsAndOperationsApi::listOperations.withQuery(pipelines, pipelineZri, "3", "r-1",
                                                                               Query{{"pageSize", "2"}});
                            },
                            "GET " + versionPath + "/operations?pageSize=2",
                            "",
                            {requestId}},
                           {"listJobs",
                            [&] { JobsAndOperationsApi::listJobs(pipelines, pipelineZri, "3", "r-1", none, noSize); },
                            "GET " + versionPath + "/jobs",
                            "",
                            {requestId}},
                           {"listJobs with a query map",
                            [&] {
                                // The counterpart with a token and no size, so the query holds
                                // pageToken alone.
                                JobsAndOperationsApi::listJobs.withQuery(pipelines, pipelineZri, "3", "r-1",
                                                                         Query{{"pageToken", "x"}});
                            },
                            "GET " + versionPath + "/jobs?pageToken=x",
                            "",
                            {requestId}},
                           {"getSnapshot",
                            [&] { SnapshotsApi::getSnapshot(pipelines, pipelineZri, "s-1", "r-1"); },
                            "GET /pipelines/" + pipelineSegment + "/snapshots/s-1",
                            "",
                            {requestId}},
                           {"listSnapshots",
                            [&] { SnapshotsApi::listSnapshots(pipelines, pipelineZri, "r-1", "t", 1); },
                            "GET /pipelines/" + pipelineSegment + "/snapshots?pageToken=t&pageSize=1",
                            "",
                            {requestId}},
                           {"listSnapshots with a query map",
                            [&] { SnapshotsApi::listSnapshots.withQuery(pipelines, pipelineZri, "r-1", Query{}); },
                            "GET /pipelines/" + pipelineSegment + "/snapshots",
                            "",
                            {requestId}},
                           {"listRuntimeEnvironments",
                            [&] { RuntimeEnvironmentsApi::listRuntimeEnvironments(pipelines, "r-1"); },
                            "GET /runtimeEnvironments",
                            "",
                            {requestId}},
                           {"listResourceProfiles",
                            [&] { ResourceProfilesApi::listResourceProfiles(pipelines, "r-1"); },
                            "GET /resourceProfiles",
                            "",
                            {requestId}},
                       });
}

// Leaves out the two operations that send a package, because their multipart bodies are compared
// byte for byte in a test of their own.
TEST_F(PipelineV3ApiTest, TemplatesApiWithoutUploads) {
    const apiclient::RestClient templates(client());
    // Only the name is set, and the expected body is just {"name":"t"}: an update sends no
    // placeholders for the template's other fields.
    model::PipelineTemplate named;
    named.name = "t";
    const std::string templatePath = "/templates/" + templateSegment;

    // Flags have three states. In the delete rows, false gives "?force=false"; in the list rows,
    // four empty arguments give a bare "/templates" with no question mark. Where several
    // parameters are given, the expected query keeps the order of the function's parameters:
    // pageToken, pageSize, linkable, withLatestVersion.
    support::checkWire(
        platform, base,
        {
            {"getPipelineTemplate",
             [&] { PipelineTemplatesApi::getPipelineTemplate(templates, templateZri, "r-1", true); },
             "GET " + templatePath + "?withLatestVersion=true",
             "",
             {requestId}},
            {"getPipelineTemplate with a query map",
             [&] { PipelineTemplatesApi::getPipelineTemplate.withQuery(templates, templateZri, "r-1", Query{}); },
             "GET " + templatePath,
             "",
             {requestId}},
            {"updatePipelineTemplate",
             [&] { PipelineTemplatesApi::updatePipelineTemplate(templates, templateZri, named, "r-1"); },
             "PUT " + templatePath,
             R"({"name":"t"})",
             {requestId}},
            {"deletePipelineTemplate",
             [&] { PipelineTemplatesApi::deletePipelineTemplate(templates, templateZri, "r-1", false); },
             "DELETE " + templatePath + "?force=false",
             "",
             {requestId}},
            {"deletePipelineTemplate with a query map",
             [&] {
                 // A flag in a map is the text "true" and yields the same query as the typed value
                 // true would.
                 PipelineTemplatesApi::deletePipelineTemplate.withQuery(templates, templateZri, "r-1",
                                                                        Query{{"force", "true"}});
             },
             "DELETE " + templatePath + "?force=true",
             "",
             {requestId}},
            {"listPipelineTemplates",
             [&] { PipelineTemplatesApi::listPipelineTemplates(templates, "r-1", "p", 3, true, false); },
             "GET /templates?pageToken=p&pageSize=3&linkable=true&withLatestVersion=false",
             "",
             {requestId}},
            {"listPipelineTemplates, nothing given",
             [&] { PipelineTemplatesApi::listPipelineTemplates(templates, "r-1", none, noSize, noFlag, noFlag); },
             "GET /templates",
             "",
             {requestId}},
            {"listPipelineTemplates with a query map",
             [&] {
                 // One entry out of the four possible parameters; the other three do not appear in
                 // the query.
                 PipelineTemplatesApi::listPipelineTemplates.withQuery(templates, "r-1", Query{{"linkable", "true"}});
             },
             "GET /templates?linkable=true",
             "",
             {requestId}},
            {"getPipelineTemplateVersion",
             [&] { PipelineTemplatesApi::getPipelineTemplateVersion(templates, templateZri, "2", "r-1"); },
             "GET " + templatePath + "/versions/2",
             "",
             {requestId}},
            {"deletePipelineTemplateVersion",
             [&] { PipelineTemplatesApi::deletePipelineTemplateVersion(templates, templateZri, "2", "r-1", true); },
             "DELETE " + templatePath + "/versions/2?force=true",
             "",
             {requestId}},
            {"deletePipelineTemplateVersion with a query map",
             [&] {
                 // An empty map is allowed and has the effect of leaving out the optional flag:
                 // the request line ends after the version id.
                 PipelineTemplatesApi::deletePipelineTemplateVersion.withQuery(templates, templateZri, "2", "r-1",
                                                                               Query{});
             },
             "DELETE " + templatePath + "/versions/2",
             "",
             {requestId}},
            {"listPipelineTemplateVersions",
             [&] { PipelineTemplatesApi::listPipelineTemplateVersions(templates, templateZri, "r-1", none, 9); },
             "GET " + templatePath + "/versions?pageSize=9",
             "",
             {requestId}},
            {"listPipelineTemplateVersions with a query map",
             [&] {
                 // The version list takes its page parameters from the map in the same way, with
                 // the template's id still encoded into the path.
                 PipelineTemplatesApi::listPipelineTemplateVersions.withQuery(templates, templateZri, "r-1",
                                                                              Query{{"pageToken", "q"}});
             },
             "GET " + templatePath + "/versions?pageToken=q",
             "",
             {requestId}},
        });
}

// A loopback connection that keeps the bytes of every streamed body it sends (the fake platform takes multipart
// bodies apart into their parts).
class SentBodies final : public base::http::Connection {
public:
    // Turns a streamed request into one with an ordinary body, notes the bytes, and sends it on. A
    // request without a source passes through with its body unchanged, and that body is noted as
    // well.
    base::http::Response execute(const base::http::Request& request) override {
        // The argument is const, so the changes below are made to a copy.
        base::http::Request sent = request;
        // The source writes at most the given number of bytes into the buffer, returns how many it
        // wrote, and reports the end with 0. Appending with that count, not as a C string, keeps
        // zero bytes inside a package.
        if (sent.bodySource) {
            char buffer[1024];
            while (const std::size_t got = sent.bodySource(buffer, sizeof buffer)) sent.body.append(buffer, got);
            // The source has been read to its end and would deliver nothing more. Clearing it
            // makes the copy carry its content in the body alone.
            sent.bodySource = nullptr;
            // The length announced before reading must match the bytes actually delivered. An
            // announced length that is missing fails here too, because an empty optional equals no
            // number.
            EXPECT_EQ(sent.bodyLength, static_cast<std::int64_t>(sent.body.size()));
            sent.bodyLength.reset();
        }
        // One entry is added per request, before sending, so back() belongs to the latest call
        // even if sending then fails. Clearing the platform's records does not clear this list.
        bodies.push_back(sent.body);
        return connection_.execute(sent);
    }
    // Public so that a test can read it through the shared pointer it keeps after handing the
    // connection to a client.
    std::vector<std::string> bodies;

private:
    base::http::HttpConnection connection_;
};

// The boundary that the request's Content-Type names.
std::string boundaryOf(const support::RecordedRequest& request) {
    // A missing header becomes an empty text, which the prefix check reports as a failure instead
    // of an exception ending the test.
    const std::string type = request.header("Content-Type").value_or("");
    const std::string prefix = "multipart/form-data; boundary=";
    // Searching backwards from position 0 can match only at the start, so 0 means "begins with the
    // prefix". EXPECT is used because GoogleTest's ASSERT macros need a function that returns
    // void.
    EXPECT_EQ(type.rfind(prefix, 0), 0u) << type;
    // The check above does not stop the function, and substr throws when its start lies past the
    // end. The prefix has 30 characters; for a type of 10 the start is 10 and the result is empty.
    return type.substr(std::min(prefix.size(), type.size()));
}

// Writes one whole part with its opening delimiter and its trailing line break, so parts can be
// joined directly. The closing delimiter, "--" + boundary + "--", is added by the caller after the
// last part.
std::string jsonPart(const std::string& boundary, const std::string& name, const std::string& json) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
           "\"\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" + json + "\r\n";
}

// Unlike a JSON part, this one names a file and has a transfer encoding header. The content is
// inserted unchanged, and the file name is given without its directory.
std::string packagePart(const std::string& boundary, const std::string& fileName, const std::string& content) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"package\"; filename=\"" + fileName +
           "\"\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n" + content +
           "\r\n";
}

// Makes three calls over one client and compares the raw bytes of each body. The platform's
// records give the request line and headers, the connection gives the body, and the boundary in
// the header ties the two together.
TEST_F(PipelineV3ApiTest, TemplateUploadsAreMultipartBodies) {
    // Shared, because the client uses this connection while the test still has to read the bodies
    // from it.
    const auto sent = std::make_shared<SentBodies>();
    const apiclient::RestClient templates(
        support::restClientOver(platform.url() + base, sent, ApiClient::Api::bodyEncoder()));
    // The length is given because the text holds a zero byte; without it the string would end
    // after "jar", at 8 characters. The 15 bytes are the 14 written here and the literal's closing
    // zero.
    const std::string content("PK\x03\x04 jar\0bytes", 15);
    const auto package = dir.write("p1.pkg", content);
    model::PipelineTemplate pipelineTemplate;
    pipelineTemplate.name = "t";
    model::PipelineTemplateVersion version;
    version.runtimeEnvironment = "batch-4.0";
    version.entryPoint = "com.example.Main";
    // Two fields that were never set, defaultClusterConfiguration and ports, are still expected as
    // null. The two literals join into one text, which all three calls below expect for the
    // version part.
    const std::string versionJson =
        R"({"defaultClusterConfiguration":null,"entryPoint":"com.example.Main","ports":null,)"
        R"("runtimeEnvironment":"batch-4.0"})";

    // Sends the package first and the two JSON parts after it.
    PipelineTemplatesApi::createPipelineTemplate(templates, package, pipelineTemplate, version, "r-1");
    auto requests = platform.requests();
    // Stops the test here if the count is wrong, because requests[0] would otherwise read past the
    // end of an empty list.
    ASSERT_EQ(requests.size(), 1u);
    // The boundary is not known beforehand, so the expected body is put together from the one this
    // request announced.
    std::string boundary = boundaryOf(requests[0]);
    EXPECT_EQ(boundary.size(), 32u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, "POST " + base + "/templates");
    EXPECT_EQ(requests[0].header("X-Request-ID"), "r-1");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    // back() on an empty vector is undefined, so the test must not go on without a recorded body.
    ASSERT_EQ(sent->bodies.size(), 1u);
    EXPECT_EQ(sent->bodies.back(),
              packagePart(boundary, "p1.pkg", content) + jsonPart(boundary, "pipelineTemplate", R"({"name":"t"})") +
                  jsonPart(boundary, "pipelineTemplateVersion", versionJson) + "--" + boundary + "--\r\n");

    // From a source version without a package: the JSON part alone.
    platform.clearRecords();
    // The argument "1" is the source version and ends up in the query; nullopt for the package
    // leaves its part out of the body altogether rather than sending an empty one.
    PipelineTemplatesApi::createPipelineTemplateVersion(templates, templateZri, version, "r-1", "1", std::nullopt);
    requests = platform.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Read anew for each call: the expected body must use the boundary of the request it is
    // compared with.
    boundary = boundaryOf(requests[0]);
    EXPECT_EQ(requests[0].path + "?" + requests[0].query,
              base + "/templates/" + templateSegment + "/versions?sourceVersion=1");
    // The connection's list has two entries by now, since only the platform's records were
    // cleared; back() picks the second.
    EXPECT_EQ(sent->bodies.back(),
              jsonPart(boundary, "pipelineTemplateVersion", versionJson) + "--" + boundary + "--\r\n");

    // With a package and a query map: the JSON part, then the package.
    platform.clearRecords();
    // The map takes the place of the source version, which belongs to the query. The package stays
    // an argument of its own because it belongs to the body.
    PipelineTemplatesApi::createPipelineTemplateVersion.withQuery(templates, templateZri, version, "r-1", package,
                                                                  Query{});
    requests = platform.requests();
    ASSERT_EQ(requests.size(), 1u);
    boundary = boundaryOf(requests[0]);
    EXPECT_EQ(requests[0].query, "");
    // The order is the reverse of createPipelineTemplate, where the package comes first, so the
    // two bodies cannot share one expectation.
    EXPECT_EQ(sent->bodies.back(), jsonPart(boundary, "pipelineTemplateVersion", versionJson) +
                                       packagePart(boundary, "p1.pkg", content) + "--" + boundary + "--\r\n");
}

TEST_F(PipelineV3ApiTest, AMissingPackageFailsBeforeAnythingIsSent) {
    // Only the path is formed; no file is written there.
    const auto missing = dir.path() / "missing.jar";
    // A plain try block, because the message is checked as well as the fact that the call throws.
    // Any type derived from std::exception is accepted.
    try {
        PipelineTemplatesApi::createPipelineTemplate(client(), missing, model::PipelineTemplate{},
                                                     model::PipelineTemplateVersion{}, "r-1");
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
        // The message names the absolute path even if the caller gave a relative one, so the
        // expectation converts it the same way.
        EXPECT_EQ(std::string(e.what()),
                  "Specified file " + std::filesystem::absolute(missing).string() + " doesn't exist");
    }
    // The file is looked for before a request goes out, so a wrong path leaves no half-made
    // template at the service.
    EXPECT_TRUE(platform.requests().empty());
}

// A loopback connection that cuts the package short just before the request goes out.
class ShortensThePackage final : public base::http::Connection {
public:
    explicit ShortensThePackage(std::filesystem::path package) : package_(std::move(package)) {}
    base::http::Response execute(const base::http::Request& request) override {
        // By now the client has accepted the file and built its request around it. Cutting the
        // file to 2 bytes at this point makes the content fall short only when it is read for
        // sending.
        std::filesystem::resize_file(package_, 2);
        // The request is passed on untouched, so its source is read by the real connection and
        // meets the shortened file there.
        return connection_.execute(request);
    }

private:
    std::filesystem::path package_;
    base::http::HttpConnection connection_;
};

// The failure has to surface as a read error of the file, and the platform must not count a
// finished upload.
TEST_F(PipelineV3ApiTest, APackageCutShortWhileItIsSentFailsTheCall) {
    // The file starts at 100000 bytes and has 2 left when it is sent, so nearly all of the
    // expected content is missing.
    const auto package = dir.write("p.jar", std::string(100000, 'j'));
    const auto client = support::restClientOver(platform.url() + base, std::make_shared<ShortensThePackage>(package),
                                                ApiClient::Api::bodyEncoder());
    // Both records are left out, so the package is the only content given and the only thing that
    // can fail while being read.
    EXPECT_THROW(PipelineTemplatesApi::createPipelineTemplate(client, package, std::nullopt, std::nullopt, "r-1"),
                 apiclient::FileReadException);
    EXPECT_EQ(platform.count("POST", base + "/templates"), 0u);
}

TEST_F(PipelineV3ApiTest, AnswersAreReadAndErrorStatusesFail) {
    // A separate platform, because the fixture's own one already answers everything under the
    // prefix. Here just two paths are given answers, and one of them is an error.
    support::FakePlatform service;
    // The answer mixes known and unknown content: "stopped" is not a state the record knows, while
    // the type "properties" selects one of the kinds of runtime configuration.
    service.on("GET", base + "/pipelines/" + pipelineSegment + "/versions/1",
               support::Reply::json(R"({"name":"v","state":"stopped","versionId":"1",)"
                                    R"("runtimeConfiguration":{"type":"properties","value":"a=1"}})"));
    service.on("GET", base + "/resourceProfiles", support::Reply::json(R"({"message":"gone"})", 404));
    const auto client = support::restClientOver(service.url() + base, nullptr, ApiClient::Api::bodyEncoder());

    const auto version = PipelinesApi::getPipelineVersion(client, pipelineZri, "1", "r-1");
    // The result may be empty, so it is checked before it is dereferenced below.
    ASSERT_TRUE(version);
    EXPECT_EQ(version->name, "v");
    // An unknown state leaves just that field unset; the name next to it is still read and the
    // call does not fail.
    EXPECT_FALSE(version->state);
    ASSERT_TRUE(version->runtimeConfiguration);
    // std::get throws if the variant holds another kind, so this line checks the chosen kind
    // together with its value.
    EXPECT_EQ(std::get<model::RuntimeConfigurationProperties>(*version->runtimeConfiguration).value, "a=1");

    // The 404 becomes an exception although its body is well-formed JSON. Only the common base
    // type is required here.
    EXPECT_THROW(ResourceProfilesApi::listResourceProfiles(client, "r-1"), std::exception);
    // Exactly one request arrived: the failure came from the service's answer, and the call was
    // not repeated after it.
    EXPECT_EQ(service.count("GET", base + "/resourceProfiles"), 1u);
}

// The run's factory signs in, reaches the service at its fixed address, and its clients write the multipart bodies of
// this service.
TEST(PipelineV3ClientFactoryTest, TheClientsOfTheFactoryWriteThisServicesMultipartBodies) {
    // The callback registers no commands, since the test needs the harness only for its home
    // directory and its context.
    qev::test::CommandHarness harness([](CommandRegistry&) {});
    harness.platform();
    const auto package = harness.home().write("p.jar", "JAR");
    auto context = harness.context();
    const apiclient::PipelineV3ClientFactory factory(*context);
    const auto templates = factory.clientFor<PipelineTemplatesApi>();
    // The expected address is looked up from the service name, the version and the context's
    // partition. The lookup result is dereferenced, so it must hold an address for these three.
    EXPECT_EQ(templates.basePath(), *apiclient::LookupUtils::fixedBaseUrl("pipelines", "v3", context->getPartition()));

    base::http::Request request;
    // The encoder is called directly on an empty request, so nothing is sent. It fills in the
    // Content-Type header and the body source. The field is named "_package" here but appears as
    // "package" in the body.
    templates.parts().encoder->encode(apiclient::FormBody{{{"_package", "", package}}}, request);
    const std::string type = request.headers.get("Content-Type").value_or("");
    // Takes what follows the first equals sign. If there is none, npos + 1 wraps to 0 and the
    // whole text is taken, which the comparison below then rejects.
    const std::string boundary = type.substr(type.find('=') + 1);
    EXPECT_EQ(type, "multipart/form-data; boundary=" + boundary);
    EXPECT_EQ(boundary.size(), 32u);
    std::string body;
    // The buffer is smaller than the body, so the source is read over several calls and must carry
    // on where the previous one stopped.
    char buffer[64];
    while (const std::size_t got = request.bodySource(buffer, sizeof buffer)) body.append(buffer, got);
    EXPECT_EQ(body, packagePart(boundary, "p.jar", "JAR") + "--" + boundary + "--\r\n");
}

}  // namespace
