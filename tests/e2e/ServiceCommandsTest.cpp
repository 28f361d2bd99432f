// The "service" commands of the shipped binary against the fake platform (token endpoint, API lookup and the
// service registry): their requests with fresh request ids, their outputs, messages and exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;

// Runs the binary as a separate process against an in-process fake platform and checks both sides
// of each conversation. The fixture registers canned replies, then writes a configuration that
// points at the fake and two small input files. The test walks a table of command lines, comparing
// exit codes and output, and afterwards reads back what the fake recorded. The recorded requests
// pile up over the whole table, so the order of its rows fixes the expected request list.
const std::string REGISTRY = "/location-service-registry/v1";

class ServiceCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        // The lookup answers with the fake's own URL plus the registry path, so the binary finds
        // the registry through the lookup and comes back to this same server.
        fake.on("GET", "/lookup/v1/platform/apis/location-service-registry/v1",
                support::Reply::json(R"([{"api":"location-service-registry","version":"v1","baseURL":")" + url +
                                     REGISTRY + R"("}])"));
        fake.on("GET", REGISTRY + "/services",
                support::Reply::json(R"([{"name":"Routing","version":"7.87.0","zri":"zri:ostrel::org:service/r"}])"));
        // The colons of zri:s:x arrive percent-encoded as %3A, which keeps the ZRI one path
        // segment. The body has no line end; the expected output has one, added by the command.
        fake.on("GET", REGISTRY + "/services/zri%3As%3Ax/manifest", support::Reply::text("name: routing", 200));
        fake.on("POST", REGISTRY + "/services", support::Reply::json(R"({"zri":"zri:new","billingPolicyId":"bp"})"));
        fake.on("DELETE", REGISTRY + "/services/zri%3As%3Ax", support::Reply::json("{}"));
        fake.on("GET", REGISTRY + "/services/gone", support::Reply::json(R"({"status":404})", 404));
        config_ = qev::test::writeE2eHome(home_, service_, url);
        manifest_ = work_.write("manifest.yaml", "name: s").string();
        spec_ = work_.write("openapi.json", "{}").string();
    }

    RunResult qev(const std::vector<std::string>& args) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args, "", {});
    }

    std::vector<support::RecordedRequest> registryRequests() {
        std::vector<support::RecordedRequest> found;
        for (const auto& request : service_.platform().requests()) {
            // rfind with position 0 is a prefix test. The lookup path also contains the registry's
            // name, but not at its start, so it is dropped along with the token requests.
            if (request.path.rfind(REGISTRY, 0) == 0) found.push_back(request);
        }
        return found;
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    TempDir work_;
    std::string config_;
    std::string manifest_;
    std::string spec_;
};

TEST_F(ServiceCommandsE2e, CommandsInTheirFormats) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
    };
    // Rows run in order, each in a new process. The missing spec file and the missing ZRI must
    // fail before any registry request, so these two rows have no entry in the request list below.
    for (const auto& c : std::vector<Case>{
             {{"service", "list", "--quiet"}, 0, "zri:ostrel::org:service/r\n", ""},
             {{"service", "list", "--json"},
              0,
              "{\"services\": [{\n"
              "    \"zri\": \"zri:ostrel::org:service/r\",\n"
              "    \"protocol\": null,\n"
              "    \"name\": \"Routing\",\n"
              "    \"id\": null,\n"
              "    \"version\": \"7.87.0\"\n"
              "}]}\n",
              ""},
             {{"service", "manifest", "show", "zri:s:x"}, 0, "name: routing\n", ""},
             {{"service", "add", manifest_, spec_, "--quiet"}, 0, "zri:new\n", ""},
             {{"service", "delete", "zri:s:x"}, 0, "Service zri:s:x has been deleted\n", ""},
             {{"service", "show", "gone"}, 3, "", "Service returned error 404"},
             {{"service", "add", manifest_, work_.path().string() + "/none"},
              3,
              "",
              "Cannot read bytes from the manifest or spec"},
             {{"service", "version", "list"}, 1, "", "service ZRI"},
         }) {
        SCOPED_TRACE(c.args[1]);
        const RunResult result = qev(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        // Standard output is compared in full on success; on failure a fragment of standard error
        // is enough.
        if (c.exitCode == 0) {
            EXPECT_EQ(result.out, c.out);
        } else {
            EXPECT_THAT(result.err, HasSubstr(c.err));
        }
    }
    const auto requests = registryRequests();
    std::vector<std::string> lines;
    std::set<std::string> ids;
    for (const auto& request : requests) {
        lines.push_back(request.method + " " + request.path.substr(REGISTRY.size()));
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("Authorization").value_or("").rfind("Bearer ", 0), 0u);
        ids.insert(request.header("X-Request-ID").value_or(""));
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"GET /services", "GET /services", "GET /services/zri%3As%3Ax/manifest",
                                        "POST /services", "DELETE /services/zri%3As%3Ax", "GET /services/gone"}));
    EXPECT_EQ(ids.size(), requests.size());
    // A request without the header adds an empty string to the set. A single such request would
    // still leave the sizes equal, so it needs this check of its own.
    EXPECT_EQ(ids.count(""), 0u);
}

}  // namespace
