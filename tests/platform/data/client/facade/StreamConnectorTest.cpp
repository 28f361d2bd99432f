// The stream connector of a role: the value table with its renamed values, the local environment, the single load of
// the direct connector and the fall-back to HTTP; and whether a layer's payloads are compressed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "base/config/ReferenceConfig.h"
#include "base/runtime/Runtime.h"
#include "platform/data/client/facade/CatalogConfigurationOps.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/pipeline/SafeLogCapture.h"
#include "platform/data/client/settings/DataClientReference.h"

namespace ostrel::platform::data::client::facade {
namespace {

using base::config::Config;

// Checks which connector a client picks for a stream role. The connector tests lay a few
// configuration lines over the reference configuration, build a client from the result, ask it for
// a role and compare both the choice and the log. The direct connector cannot be loaded here, so
// every successful choice is HTTP, and the log is what tells the ways to it apart. The last test
// needs no client: it checks the compression lookup on a catalog built by hand.
const std::string ConnectorPrefix = "ostrel.platform.data-client.";

struct StreamConnectorTest : ::testing::Test {
    base::runtime::Runtime runtime{base::runtime::RuntimeOptions{"qev-test", nullptr, 2}};
    testing::SafeLogCapture logs;

    std::unique_ptr<DataClientExt> client(const std::string& application) {
        // The defaults are registered before load() reads the reference configuration. Keys of the
        // application win over them, resolve() runs on the merged result so that references see
        // both, and getConfig comes last, so the client reads its keys without the prefix.
        registerDataClientReference();
        auto section = Config::parseString(application)
                           .withFallback(base::config::ReferenceConfig::load())
                           .resolve()
                           .getConfig("ostrel.platform.data-client");
        return std::make_unique<DataClientExt>(
            section, runtime, [](const Settings&) { return std::make_shared<const InternalSettings>(); }, logs.logger);
    }

    // The log lines, one per entry.
    std::vector<std::string> lines() const {
        // Text that ends in a newline gives no empty last entry: "a\nb\n" gives a and b. An empty
        // line in the middle would be kept.
        std::vector<std::string> out;
        std::string text = logs.text();
        std::size_t start = 0;
        while (start < text.size()) {
            auto end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }

    // Runs after the test body, so a client held there is already destroyed when its runtime
    // stops.
    void TearDown() override { runtime.terminate(std::chrono::seconds(10)); }
};

// The whole log is compared, so an extra, missing or reordered line fails the row. An old value is
// first reported with its new name and then treated like it. Both "prefer" and "require" become
// the same new value, so both end at HTTP when the module is absent.
TEST_F(StreamConnectorTest, ValueTable) {
    struct Case {
        std::string key;
        std::string value;
        ConnectorType type;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"stream.connector.consumer",
         "http-connector",
         ConnectorType::Consumer,
         {"info Using the http-connector for streaming layer consumer"}},
        {"stream.connector.producer",
         "http-connector",
         ConnectorType::Producer,
         {"info Using the http-connector for streaming layer producer"}},
        {"stream.connector.producer",
         "stream-v2-http-connector",
         ConnectorType::Producer,
         {"warning Configuration stream.connector.producer='stream-v2-http-connector' is deprecated. Please change "
          "it to 'http-connector' instead.",
          "info Using the http-connector for streaming layer producer"}},
        {"stream.connector.consumer",
         "datastream-http-connector",
         ConnectorType::Consumer,
         {"warning Configuration stream.connector.consumer='datastream-http-connector' is deprecated. Please change "
          "it to 'http-connector' instead.",
          "info Using the http-connector for streaming layer consumer"}},
        {"stream.connector.consumer",
         "prefer-kafka-direct",
         ConnectorType::Consumer,
         {"warning Configuration stream.connector.consumer='prefer-kafka-direct' is deprecated. Please change it to "
          "'kafka-connector' instead.",
          "debug Loading the direct stream connector",
          "warning The kafka-support module is required for the kafka-connector but is not present",
          "info Using the http-connector for streaming layer consumer"}},
        {"stream.connector.producer",
         "require-kafka-direct",
         ConnectorType::Producer,
         {"warning Configuration stream.connector.producer='require-kafka-direct' is deprecated. Please change it to "
          "'kafka-connector' instead.",
          "debug Loading the direct stream connector",
          "warning The kafka-support module is required for the kafka-connector but is not present",
          "info Using the http-connector for streaming layer producer"}},
    };
    for (const auto& c : cases) {
        // Log lines pile up in a capture, so each row starts with a new one, set before the client
        // takes its logger. The client is new as well, which is why the load attempt appears in
        // both direct rows.
        logs = testing::SafeLogCapture();
        auto ext = client(ConnectorPrefix + c.key + " = \"" + c.value + "\"");
        EXPECT_TRUE(std::holds_alternative<HttpSupport>(ext->selectSupportedStream(c.type))) << c.value;
        EXPECT_EQ(lines(), c.log) << c.value;
    }
}

// Values are matched with their case. The client is built outside the try block: a bad value does
// no harm at construction and fails only when a role is selected.
TEST_F(StreamConnectorTest, AnUnknownValueFailsWithItsExactText) {
    auto ext = client(ConnectorPrefix + "stream.connector.consumer = \"HTTP-CONNECTOR\"");
    try {
        ext->selectSupportedStream(ConnectorType::Consumer);
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stream connector type HTTP-CONNECTOR");
    }
}

// The connector value is one that would throw if it were looked at, so getting HTTP back proves
// that the local environment is checked first. The single log line shows that nothing else was
// tried.
TEST_F(StreamConnectorTest, ALocalEnvironmentForcesHttpWithoutReadingTheKey) {
    auto ext = client(ConnectorPrefix + "endpoint-locator.discovery-service-env = local\n" + ConnectorPrefix +
                      "stream.connector.consumer = \"no-such-connector\"");
    EXPECT_TRUE(std::holds_alternative<HttpSupport>(ext->selectSupportedStream(ConnectorType::Consumer)));
    EXPECT_EQ(lines(), std::vector<std::string>{"info Local environment detected, forcing the use of the "
                                                "http-connector"});
}

// Neither role sets its connector key, so both take the reference value and want the direct
// connector. The failed load is remembered in the client and shared by the roles.
TEST_F(StreamConnectorTest, TheDirectConnectorIsLoadedOnceAndItsAbsenceFallsBackToHttp) {
    auto ext = client(ConnectorPrefix + "stream.kafka.implementation = \"some.Connector\"");  // reference: kafka-connector
    EXPECT_TRUE(std::holds_alternative<HttpSupport>(ext->selectSupportedStream(ConnectorType::Consumer)));
    EXPECT_TRUE(std::holds_alternative<HttpSupport>(ext->selectSupportedStream(ConnectorType::Producer)));
    std::size_t loads = 0;
    // The comparison adds 1 for an exact match and 0 otherwise. Two selections must leave a count
    // of 1.
    for (const auto& l : lines()) loads += l == "debug Loading the direct stream connector";
    EXPECT_EQ(loads, 1u);
    EXPECT_TRUE(logs.has("info Using the http-connector for streaming layer producer"));
}

TEST(CatalogConfigurationOpsTest, ALayerIsCompressedWhenItHasAnyContentEncoding) {
    model::CatalogConfiguration c{"demo", zri::ZRI::fromString("zri:ostrel:data:::demo")};
    model::Layer plain;
    plain.id = "plain";
    model::Layer packed;
    packed.id = "packed";
    packed.contentEncoding = model::ContentEncoding::gzip;
    model::Layer again = plain;
    again.contentEncoding = model::ContentEncoding::gzip;  // the first layer with an id decides
    // "again" has the id of "plain" but is compressed. A lookup that let the last match win would
    // return true for "plain" below.
    c.layers = {plain, packed, again};
    EXPECT_FALSE(isLayerCompressed(c, "plain"));
    EXPECT_TRUE(isLayerCompressed(c, "packed"));
    try {
        // An unknown id must throw; returning false would make a mistyped layer look like an
        // uncompressed one.
        isLayerCompressed(c, "absent");
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "layer doesn't exist");
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client::facade
