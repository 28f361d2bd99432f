// The hidden service commands (add, update, delete) in process against the fake registry: the files checked before
// any request, the uploads, the exact text of every output format with the provisioning hint, and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cli/commands/service/ServiceFixture.h"

namespace {

using ::testing::HasSubstr;

// Adds a manifest and a spec on disk to the service fixture, so that the upload commands have real
// files to read.
class ServiceUploads : public ServiceCommands {
protected:
    // The base class is constructed first, so the harness and its home folder exist before the
    // files are written. Writing them also creates the work folder that later tests use.
    ServiceUploads() {
        // Bytes that are not text show that the manifest need not be valid YAML to be uploaded.
        // The length of 10 covers the seven characters of "name: s", the NUL, 0xff and the
        // literal's own terminating NUL.
        manifest_ = harness_.home().write("work/manifest.yaml", std::string("name: s\0\xff", 10)).string();
        spec_ = harness_.home().write("work/openapi.json", "{}").string();
    }
    // The length of the last request's body; the bytes of the parts are checked against the REST interface.
    std::string lastLength() { return platform().requests().back().header("Content-Length").value_or(""); }
    // Paths of the two files, in the form the command line takes.
    std::string manifest_;
    std::string spec_;
};

// Has both policies, so add prints its full hint for this answer.
const char* const CREATED = R"({"zri":"zri:new","billingPolicyId":"bp-1","resourcePolicyZri":"zri:rp"})";

// Checks text, quiet and JSON output, and through the body length that the version description is
// really sent.
TEST_F(ServiceUploads, AddInEveryFormat) {
    platform().on("POST", std::string(REGISTRY) + "/services", support::Reply::json(CREATED));
    const std::string text =
        "Service has been created\nZRI: zri:new\n"
        "Please add the following provisioning to your service:\n"
        "{\n"
        "  \"provisioningType\": \"access\",\n"
        "  \"provisioningResourceType\": \"policy\",\n"
        "  \"provisioningResourceId\": \"bp-1\"\n"
        "}\n"
        "{\n"
        "  \"provisioningType\": \"access\",\n"
        "  \"provisioningResourceType\": \"resourcePolicy\",\n"
        "  \"provisioningResourceId\": \"zri:rp\"\n"
        "}\n";
    const auto result = run({"service", "add", manifest_, spec_, "--version-description=first one"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, text);
    // Has to be read before the next run, because lastLength() looks at the latest request only.
    const std::string withDescription = lastLength();
    EXPECT_EQ(run({"service", "add", manifest_, spec_, "--quiet"}).out, "zri:new\n");
    // The same parts with an empty version description.
    EXPECT_EQ(std::stoul(withDescription) - std::stoul(lastLength()), std::string("first one").size());
    // Runs last of the three, so the request examined at the end is this one.
    const auto json = run({"service", "add", manifest_, spec_, "--json"}).out;
    EXPECT_THAT(json, HasSubstr("\"billingPolicyId\": \"bp-1\""));
    EXPECT_EQ(registryRequests(), std::vector<std::string>(3, "POST /services"));
    expectFreshRequestIds();
    const auto request = platform().requests().back();
    EXPECT_THAT(request.header("Content-Type").value_or(""), HasSubstr("multipart/form-data; boundary="));
}

// The billing policy decides whether there is a hint. A missing or empty id gives none, even when
// a resource policy is present; a billing policy alone gives just its own block. The id b"1 must
// come out escaped, as the hint is JSON.
TEST_F(ServiceUploads, ProvisioningHintDependsOnThePolicies) {
    struct Case {
        std::string answer;
        std::string out;
    };
    const std::string billing =
        "Please add the following provisioning to your service:\n{\n"
        "  \"provisioningType\": \"access\",\n"
        "  \"provisioningResourceType\": \"policy\",\n"
        "  \"provisioningResourceId\": \"b\\\"1\"\n}";
    for (const auto& c : std::vector<Case>{
             {R"({"zri":"zri:n"})", "Service has been created\nZRI: zri:n\n"},
             {R"({"zri":"zri:n","billingPolicyId":""})", "Service has been created\nZRI: zri:n\n"},
             {R"({"zri":"zri:n","billingPolicyId":"b\"1"})", "Service has been created\nZRI: zri:n\n" + billing + "\n"},
             {R"({"zri":"zri:n","resourcePolicyZri":"zri:rp"})", "Service has been created\nZRI: zri:n\n"},
         }) {
        SCOPED_TRACE(c.answer);
        // Replaces the answer of the previous round.
        platform().on("POST", std::string(REGISTRY) + "/services", support::Reply::json(c.answer));
        EXPECT_EQ(run({"service", "add", manifest_, spec_}).out, c.out);
    }
}

// Both files are read before anything is sent, so one bad path stops the whole upload. The first
// line of the error is the same for either file, and the cause names the path concerned.
TEST_F(ServiceUploads, UnreadableFilesSendNothing) {
    const std::string folder = harness_.home().path().string() + "/work";
    const std::string missing = folder + "/missing.yaml";
    struct Case {
        std::vector<std::string> args;
        std::string cause;
    };
    for (const auto& c : std::vector<Case>{
             {{"service", "add", missing, spec_}, missing},
             {{"service", "add", manifest_, missing}, missing},
             {{"service", "add", folder, spec_}, folder + " is a directory"},
             {{"service", "update", "zri:s", manifest_, missing}, missing},
         }) {
        SCOPED_TRACE(c.cause);
        const auto result = run(c.args);
        // A file problem ends with 3, in contrast to the parser's 1 for missing parameters below.
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_THAT(result.err, HasSubstr("Cannot read bytes from the manifest or spec"));
        EXPECT_THAT(result.err, HasSubstr(c.cause));
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(registryRequests().empty());
    // Too few main parameters are refused by the parser.
    EXPECT_EQ(run({"service", "add", manifest_}).exitCode, 1);
    EXPECT_EQ(run({"service", "update", "zri:s", manifest_}).exitCode, 1);
    EXPECT_TRUE(registryRequests().empty());
}

// The first parameter goes encoded into the path and the two after it are the files. The output
// takes the ZRI from the answer, so "zri:new" is printed although "zri:a:b" was typed.
TEST_F(ServiceUploads, UpdateUsesTheFirstParameterAsTheName) {
    platform().on("PUT", std::string(REGISTRY) + "/services/zri%3Aa%3Ab", support::Reply::json(CREATED));
    const auto result = run({"service", "update", "zri:a:b", spec_, manifest_, "--version-description", "v2"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The answer names both policies, yet update prints no provisioning hint.
    EXPECT_EQ(result.out, "Service has been updated\nZRI: zri:new\n");
    EXPECT_EQ(run({"service", "update", "zri:a:b", spec_, manifest_, "--quiet"}).out, "zri:new\n");
    EXPECT_EQ(registryRequests(), std::vector<std::string>(2, "PUT /services/zri%3Aa%3Ab"));

    // An answer without a ZRI is an error even though the PUT itself succeeded.
    platform().on("PUT", std::string(REGISTRY) + "/services/x", support::Reply::json(R"({"name":"no zri"})"));
    const auto noZri = run({"service", "update", "x", spec_, manifest_});
    EXPECT_EQ(noZri.exitCode, 3);
    EXPECT_THAT(noZri.err, HasSubstr("The answer has no value for zri"));
}

// The message repeats the typed argument, since nothing in the answer's body is used.
TEST_F(ServiceUploads, DeleteSaysWhatWasTyped) {
    platform().on("DELETE", std::string(REGISTRY) + "/services/zri%3Aa%3Ab", support::Reply::json(R"({"ignored":1})"));
    platform().on("DELETE", std::string(REGISTRY) + "/services/gone", support::Reply::json("{}", 404));
    EXPECT_EQ(run({"service", "delete", "zri:a:b"}).out, "Service zri:a:b has been deleted\n");
    EXPECT_EQ(run({"service", "delete", "zri:a:b", "--quiet"}).out, "");
    const auto gone = run({"service", "delete", "gone"});
    EXPECT_EQ(gone.exitCode, 3);
    EXPECT_THAT(gone.err, HasSubstr("Service returned error 404"));
    EXPECT_EQ(run({"service", "delete"}).exitCode, 1);
    // Three lines for four runs: delete without a ZRI is refused before any request.
    EXPECT_EQ(registryRequests(), (std::vector<std::string>{"DELETE /services/zri%3Aa%3Ab",
                                                            "DELETE /services/zri%3Aa%3Ab", "DELETE /services/gone"}));
    expectFreshRequestIds();
}

}  // namespace
