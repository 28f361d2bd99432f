// Layer delete and inspect, and the layer notification and subscription commands, of the shipped binary against the
// fake platform: requests on the wire, outputs, messages and exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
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
using ::testing::StartsWith;

// Checks layer administration from the command line down to the wire, with a fake platform
// answering lookups, catalog requests and status requests. SetUp publishes where the config and
// notification services live, and both addresses lead back to the same fake. A test registers the
// remaining answers, runs qev with the words after "catalog layer", and then looks at the output
// and the recorded requests. Answers must be registered before the command that needs them runs,
// and one test changes an answer between two runs.
const std::string kCatalog = "zri:ostrel-dev:data:::demo";
// This constant is built from kCatalog, so it has to stay below it: constants in one source file
// are initialised in the order they are defined. The colons stay unescaped in this path.
const std::string kCatalogPath = "/config/v1/catalogs/" + kCatalog;

// A resource name as the binary writes it into a pipe: without colours.
std::string coloured(const std::string& zri) {
    return zri;
}

class LayerAdminCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        // Two lookups are served: the platform list leads to the config service, and the lookup of
        // a single resource leads to the notification service.
        fake.on("GET", "/lookup/v1/platform/apis",
                support::Reply::json(R"([{"api":"config","version":"v1","baseURL":")" + url +
                                     R"(/config/v1","parameters":{}}])"));
        // The address is captured by value because the handler runs long after the local variable
        // of SetUp has gone.
        fake.onPrefix("GET", "/lookup/v1/resources/", [url](const support::RecordedRequest&) {
            return support::Reply::json(R"([{"api":"notification","version":"v2","baseURL":")" + url +
                                        R"(/notification/v2","parameters":{}}])");
        });
        config_ = qev::test::writeE2eHome(home_, service_, url);
    }

    RunResult qev(std::vector<std::string> args) const {
        // The arguments are taken by value so that the common words can be put in front without
        // touching the caller's list.
        args.insert(args.begin(), {"catalog", "layer"});
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args, "", {});
    }
    support::FakePlatform& platform() { return service_.platform(); }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    std::string config_;
};

TEST_F(LayerAdminCommandsE2e, NotificationCreateSendsTheBearerTokenAloneAndPrintsTheId) {
    // The service answers with the bare text sub-7, not with JSON, so the object expected under
    // --json is made by the command itself.
    platform().on("POST", "/notification/v2/subscriptions", support::Reply::text("sub-7", 200));
    const RunResult created = qev({"notification", "create", kCatalog, "stream-1", "--source-catalog",
                                   "zri:ostrel-dev:data:::source", "--source-layers", "a", "b", "--json"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, "{\"subscriptionId\": \"sub-7\"}\n");
    int posts = 0;
    for (const auto& r : platform().requests()) {
        if (r.method != "POST" || r.path != "/notification/v2/subscriptions") continue;
        ++posts;
        // All values of the header are fetched, since looking at one value would not reveal a
        // second Authorization header sent beside the bearer token.
        const auto authorization = r.headerValues("Authorization");
        ASSERT_EQ(authorization.size(), 1u);
        EXPECT_THAT(authorization[0], StartsWith("Bearer token-"));
        // The option --source-layers takes several values, here a and b, and stops at the next
        // option.
        EXPECT_THAT(r.body, HasSubstr(R"("layerIds":["a","b"])"));
    }
    EXPECT_EQ(posts, 1);
}

TEST_F(LayerAdminCommandsE2e, SubscriptionCreateWithACapitalTypeWordEndsWithExitThree) {
    // Type words are case sensitive: "Feature" is refused although "feature" is in the supported
    // list, and no subscription request goes out.
    const RunResult result =
        qev({"subscription", "create", "s", "Feature", kCatalog, "l1", "zri:ostrel-dev:data:::other", "l2"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_THAT(result.err, HasSubstr("Unsupported subscription type: Feature. Supported values are: "
                                      "[transaction, feature, change]"));
    EXPECT_EQ(platform().count("POST", "/config/v1/subscriptions"), 0u);
}

TEST_F(LayerAdminCommandsE2e, DeleteAndInspectOfALayer) {
    platform().on("HEAD", kCatalogPath, support::Reply::json(""));
    platform().on(
        "GET", kCatalogPath,
        support::Reply::json(R"({"version":1,"zri":")" + kCatalog +
                             R"(","id":"demo","name":"N","summary":"S","description":"D",)"
                             R"("created":"2021-03-04T05:06:07Z","layers":[{"id":"l1","layerType":"stream",)"
                             R"("volume":{"volumeType":"durable"},"name":"n","summary":"s","description":"d",)"
                             R"("created":"2021-03-04T05:06:07Z"}]})"));
    // Deletion is answered with a link to a status document, and that document reports success at
    // once, so the command can finish without a long wait.
    platform().on("DELETE", kCatalogPath + "/layers/l1",
                  support::Reply::json(R"({"href":")" + platform().url() + R"(/status/d"})"));
    platform().on("GET", "/status/d", support::Reply::json(R"({"status":"success"})"));

    const RunResult deleted = qev({"delete", kCatalog, "l1"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.out, "Layer l1 has been deleted\n");

    const RunResult inspected = qev({"inspect", kCatalog, "l1"});
    ASSERT_EQ(inspected.exitCode, 0) << inspected.err;
    // The two streams are joined because the test requires the link to appear but leaves open
    // which stream carries it.
    EXPECT_THAT(inspected.out + inspected.err, HasSubstr("data/" + kCatalog + "/l1/inspect"));
    EXPECT_THAT(inspected.out, HasSubstr("Your platform user must have read access to " + kCatalog));

    // Layer ids are compared with case, so L1 is not found beside l1.
    const RunResult unknown = qev({"inspect", kCatalog, "L1"});
    EXPECT_EQ(unknown.exitCode, 3);
    EXPECT_THAT(unknown.err, HasSubstr(kCatalog + " does not contain layer L1"));

    // From here the existence check gets 404. A missing catalog ends with exit code 4, while the
    // missing layer above ended with 3.
    platform().on("HEAD", kCatalogPath, support::Reply::json("", 404));
    const RunResult missing = qev({"delete", kCatalog, "l1"});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_THAT(missing.err, HasSubstr("Catalog " + coloured(kCatalog) + " does not exist"));
}

}  // namespace
