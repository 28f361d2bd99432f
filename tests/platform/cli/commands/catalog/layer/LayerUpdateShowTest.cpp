// "catalog layer update" and "catalog layer show" in process against the fake configuration API.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LayerFakeCatalog.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/layer/Show.h"
#include "platform/cli/commands/catalog/layer/Update.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"

namespace {

using namespace ostrel::platform::cli;
using namespace qev::test::layer;
using commands::catalog::layer::Show;
using commands::catalog::layer::Update;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;
using ::testing::Not;

namespace json = boost::json;

void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
}

std::string bold(const std::string& text) {
    return "\x1B[1m" + text + "\x1B[22m";
}
std::string label(const std::string& text, std::size_t width = 20) {
    return bold(text.size() < width ? text + std::string(width - text.size(), ' ') : text);
}

// One layer of each type; the versioned and index layers without a digest, "digested" with one.
const std::string kLayers =
    layerDoc("v1", "versioned") + "," +
    layerDoc("s1", "stream",
             R"(,"ttl":3600000,"streamProperties":{"dataInThroughputKbps":1000,)"
             R"("dataOutThroughputKbps":4100,"parallelization":2})") +
    "," +
    layerDoc("i1", "index", R"(,"indexProperties":{"ttl":"1.month","indexDefinitions":[{"name":"a","type":"int"}]})") +
    "," + layerDoc("vol", "volatile", R"(,"ttl":60000)") + "," +
    layerDoc("digested", "versioned", R"(,"digest":"MD5")") + "," +
    layerDoc("o1", "objectstore", R"(,"objectStoreProperties":{"ttl":"unlimited"})");

class LayerUpdate : public ::testing::Test {
protected:
    void SetUp() override { catalog_.documents({catalogDoc(3, kLayers)}); }
    CommandRun update(const std::string& layer, const std::vector<std::string>& flags) const {
        std::vector<std::string> all{"catalog", "layer", "update", kCatalog, layer};
        all.insert(all.end(), flags.begin(), flags.end());
        return harness_.run(all);
    }

    CommandHarness harness_{families};
    FakeCatalog catalog_{harness_};
};

TEST_F(LayerUpdate, RefusalsLeaveTheLayerUntouched) {
    struct Case {
        std::string layer;
        std::vector<std::string> flags;
        int exitCode;
        std::string message;
    };
    const std::string streamRange = "--ttl should be in range from 600000 (10 min) to 259200000 (3 days) milliseconds";
    const std::vector<Case> cases = {
        {"v1", {"--ttl", "7.days"}, 3, "Field ttl is not applicable to Versioned layer type"},
        {"s1", {"--ttl", "7.days"}, 3, "Unsupported TTL 7.days for Stream layer"},
        {"s1", {"--ttl", "60000"}, 3, streamRange},
        {"i1", {"--ttl", "1.years"}, 3, "Unsupported TTL 1.years for index layer"},
        {"s1", {"--digest", "sha-256"}, 3, "Field digest is not applicable to Stream layer type"},
        {"v1", {"--content-type", "text/plain"}, 3, "Field contentType is not applicable to Versioned layer type"},
        {"i1", {"--content-type", "text/plain"}, 3, "Field contentType is not applicable to Index layer type"},
        {"vol", {"--searchable-properties", "p"}, 3, "Field searchableProperties is not applicable to Volatile"},
        // The first inapplicable option in the check order is the one named.
        {"v1",
         {"--content-type", "x", "--data-in", "1MB"},
         3,
         "Field dataIn is not applicable to Versioned layer type"},
        {"digested", {"--digest", "sha-256"}, 3, "requirement failed: digest cannot be changed"},
        {"V1", {"--name", "x"}, 3, "Specified layer not found"},
        {"s1", {"--content-encoding", ""}, 3, "--content-encoding"},
        {"vol", {"--data-redundancy", "single-instance"}, 1, "--data-redundancy"},
        {"v1", {"--name", ""}, 1, "--name parameter cannot be empty"},
        {"v1", {"--digest", "sha-3"}, 1, "sha-3"},
    };
    for (const auto& c : cases) {
        const CommandRun result = update(c.layer, c.flags);
        const std::string what = c.layer + " " + ::testing::PrintToString(c.flags);
        EXPECT_EQ(result.exitCode, c.exitCode) << what << "\n" << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << what;
    }
    EXPECT_TRUE(catalog_.patches().empty());
}

TEST_F(LayerUpdate, EditsSentForEachType) {
    struct Case {
        std::string layer;
        std::vector<std::string> flags;
        std::string expected;  // members of the sent body, as JSON
    };
    const std::vector<Case> cases = {
        {"s1",
         {"--ttl", "3600000", "--data-in", "500KB", "--content-encoding", "GZIP", "--tags", "a", "b"},
         R"({"ttl":3600000,"streamProperties":{"dataInThroughputKbps":5E2,"dataOutThroughputKbps":4.1E3},)"
         R"("contentEncoding":"gzip","tags":["a","b"]})"},
        {"i1", {"--ttl", "7.DAYS", "--digest", "sha-256"}, R"({"digest":"SHA-256"})"},
        {"v1", {"--digest", "md5", "--summary", "New"}, R"({"digest":"MD5","summary":"New"})"},
        {"o1", {"--ttl", "3.days"}, R"({})"},
        {"vol", {"--name", "Renamed", "--coverage", "DE"}, R"({"name":"Renamed","coverage":{"adminAreas":["DE"]}})"},
        {"v1", {}, R"({"name":"n","summary":"s"})"},
    };
    for (const auto& c : cases) {
        const std::size_t before = catalog_.patches().size();
        const CommandRun result = update(c.layer, c.flags);
        const std::string what = c.layer + " " + ::testing::PrintToString(c.flags);
        ASSERT_EQ(result.exitCode, 0) << what << "\n" << result.err;
        EXPECT_EQ(result.out, "Layer " + c.layer + " has been updated\n") << what;
        const auto patches = catalog_.patches();
        ASSERT_EQ(patches.size(), before + 1) << what;
        EXPECT_EQ(patches.back().path, kCatalogPath + "/layers/" + c.layer);
        const json::value body = json::parse(patches.back().body);
        const json::object& sent = body.as_object();
        const json::value expected = json::parse(c.expected);
        for (const auto& member : expected.as_object()) {
            ASSERT_TRUE(sent.contains(member.key())) << what << ": " << member.key() << " in " << json::serialize(sent);
            EXPECT_EQ(json::serialize(sent.at(member.key())), json::serialize(member.value())) << what;
        }
    }
    const CommandRun quiet = update("v1", {"--quiet", "--name", "q"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out, "");
}

TEST_F(LayerUpdate, MissingCatalogIsExitFour) {
    catalog_.platform().on("HEAD", kCatalogPath, support::Reply::json("", 404));
    const CommandRun result = update("v1", {"--name", "x"});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_THAT(result.err, HasSubstr(" does not exist"));
    EXPECT_EQ(catalog_.reads(), 0u);
}

TEST(LayerUpdaters, ChosenByTheExactTypeName) {
    using U = Update::LayerUpdater;
    EXPECT_EQ(Update::getLayer("Index"), U::INDEX);
    EXPECT_EQ(Update::getLayer("Stream"), U::STREAM);
    EXPECT_EQ(Update::getLayer("Versioned"), U::VERSIONED);
    EXPECT_EQ(Update::getLayer("InteractiveMap"), U::INTERACTIVEMAP);
    EXPECT_EQ(Update::getLayer("ObjectStore"), U::OBJECTSTORE);
    EXPECT_EQ(Update::getLayer("Volatile"), U::VOLATILE);
    EXPECT_EQ(Update::getLayer("index"), U::UNDEFINED);
    EXPECT_EQ(Update::layerType(U::UNDEFINED), "UNDEFINED");
}

class LayerShow : public LayerUpdate {
protected:
    CommandRun show(const std::string& layer, const std::vector<std::string>& flags = {}) const {
        std::vector<std::string> all{"catalog", "layer", "show", kCatalog, layer};
        all.insert(all.end(), flags.begin(), flags.end());
        return harness_.run(all);
    }
};

TEST_F(LayerShow, StreamLayerVerbose) {
    const CommandRun result = show("s1");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string indent(20, ' ');
    const std::string expected =
        "Details of the s1 layer:\n"
        "\n" +
        label("ID") +
        "s1"
        "\n" +
        label("name") +
        "n"
        "\n" +
        label("summary") +
        "s"
        "\n" +
        label("description") +
        "d"
        "\n" +
        label("layerType") +
        "stream"
        "\n" +
        label("partitioning") +
        "generic"
        "\n" +
        label("partitioningScheme") +
        "generic"
        "\n" +
        label("volume") +
        "durable"
        "\n" +
        label("contentType") +
        "application/x-protobuf"
        "\n" +
        label("tags") +
        "<empty>"
        "\n" +
        label("billingTags") +
        "<empty>"
        "\n" +
        label("created") +
        "2021-03-04T05:06:07Z"
        "\n" +
        label("streamProperties") + "\n" + indent + "\n" + indent + "\n" + indent + label("dataOut", 30) +
        "4100KB(4.0MB)"
        "\n" +
        indent + label("dataIn", 30) +
        "1000KB(1.0MB)"
        "\n" +
        indent + label("parallelization", 30) +
        "2"
        "\n" +
        label("TTL") +
        "3600000"
        "\n\n"
        "Use " +
        bold("qev catalog layer stream get " + kCatalog + " s1") + " to download partitions from the stream layer.\n";
    EXPECT_EQ(result.out, expected);
}

TEST_F(LayerShow, IndexObjectStoreAndVersionedHints) {
    const CommandRun index = show("i1");
    ASSERT_EQ(index.exitCode, 0) << index.err;
    EXPECT_THAT(index.out, HasSubstr("\n" + label("TTL") + "1.month\n" + label("indexDefinitions") + "\n" +
                                     bold("type           ") + bold("name") + "\n\x1B[90mInt            \x1B[0ma"));
    EXPECT_THAT(index.out, Not(HasSubstr("indexProperties")));
    EXPECT_THAT(index.out, HasSubstr("Use " + bold("qev catalog layer partition list " + kCatalog + " i1") +
                                     " to display information about partitions\n"));

    const CommandRun store = show("o1");
    ASSERT_EQ(store.exitCode, 0) << store.err;
    EXPECT_THAT(store.out, HasSubstr("\n" + bold("objectStoreProperties") + "\n" + label("TTL") + "unlimited\n"));

    const CommandRun digested = show("digested");
    ASSERT_EQ(digested.exitCode, 0) << digested.err;
    EXPECT_THAT(digested.out, HasSubstr("\n" + label("digest") + "MD5"));
}

TEST_F(LayerShow, QuietJsonAndMissingLayers) {
    const CommandRun quiet = show("s1", {"--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "stream generic\n\n");

    const CommandRun asJson = show("s1", {"--json"});
    ASSERT_EQ(asJson.exitCode, 0) << asJson.err;
    const json::value parsed = json::parse(asJson.out);
    const json::object& shown = parsed.as_object();
    EXPECT_EQ(shown.at("id").as_string(), "s1");
    EXPECT_EQ(shown.at("layerType").as_string(), "stream");
    EXPECT_EQ(asJson.out.substr(0, 6), "{\n    ");

    for (const std::string missing : {"S1", "nothing"}) {
        const CommandRun result = show(missing);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_THAT(result.err, HasSubstr("A layer " + missing + " doesn't exist"));
    }
    catalog_.platform().on("HEAD", kCatalogPath, support::Reply::json("", 404));
    EXPECT_EQ(show("s1").exitCode, 4);
}

TEST(LayerShowUnits, ThroughputWithUnit) {
    EXPECT_EQ(Show::getDataInOutValueWithUnit(0), "0KB");
    EXPECT_EQ(Show::getDataInOutValueWithUnit(500), "500KB");
    EXPECT_EQ(Show::getDataInOutValueWithUnit(999), "999KB");
    EXPECT_EQ(Show::getDataInOutValueWithUnit(1000), "1000KB(1.0MB)");
    EXPECT_EQ(Show::getDataInOutValueWithUnit(4096), "4096KB(4.0MB)");
    EXPECT_EQ(Show::getDataInOutValueWithUnit(1587), "1587KB(1.5MB)");
}

TEST(LayerShowText, LocalHintAndPartitionings) {
    Show local(true);
    CommandOptions options;
    local.init(options);
    options.parse({"zri:ostrel:data:::c", "m1"});
    json::object layer;
    layer["id"] = "m1";
    layer["layerType"] = "interactivemap";
    layer["partitioning"] = json::object{{"scheme", "ostreltile"}, {"tileLevels", json::array{12, 14}}};
    layer["interactiveMapProperties"] = json::object{};
    const std::string text = local.formatJson(layer, ostrel::platform::cli::ConsoleFormatHelper(false));
    EXPECT_THAT(text, HasSubstr("partitioning        ostreltile, tile levels: 12, 14"));
    EXPECT_THAT(text, HasSubstr("interactiveMapProperties\nsearchableProperties          <empty>\n"));
    EXPECT_THAT(text, HasSubstr("Use qev local catalog layer feature get zri:ostrel:data:::c m1 to download features "
                                "from the interactive map layer."));
    layer["partitioning"] = json::object{{"scheme", "ostreltile"}};
    EXPECT_THAT(local.formatJson(layer, ostrel::platform::cli::ConsoleFormatHelper(false)),
                HasSubstr("ostreltile, tile levels: <empty>"));
    EXPECT_EQ(local.formatJsonAsQuiet(json::object{{"layerType", "versioned"}}), "versioned \n");
}

}  // namespace
