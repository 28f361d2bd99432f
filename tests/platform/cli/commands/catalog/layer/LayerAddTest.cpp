// "catalog layer add" in process against the fake configuration API: the checks that run before any request, the
// layer sent for each type, and the write-back of the whole configuration (version precondition, CRC kept, bounded
// retry on 409).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "LayerFakeCatalog.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/layer/Add.h"
#include "platform/cli/commands/catalog/layer/LayerCommandGroup.h"
#include "platform/cli/commands/catalog/layer/Show.h"
#include "platform/cli/commands/catalog/layer/Update.h"
#include "support/CommandHarness.h"
#include "support/SleepRecordingClock.h"

namespace {

using namespace ostrel::platform::cli;
using namespace qev::test::layer;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;

namespace json = boost::json;

void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
}

// The catalog group as the local command group builds it.
void localFamilies(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(true); });
}

const json::object& layerOf(const json::object& configuration, const std::string& id) {
    for (const auto& layer : configuration.at("layers").as_array()) {
        if (layer.as_object().at("id").as_string() == id) return layer.as_object();
    }
    throw std::runtime_error("no layer " + id + " in " + json::serialize(configuration));
}

std::vector<std::string> args(std::vector<std::string> flags) {
    std::vector<std::string> all{"catalog",   "layer",     "add", kCatalog,        "l2",
                                 "Layer two", "--summary", "Sum", "--description", "Desc"};
    all.insert(all.end(), flags.begin(), flags.end());
    return all;
}

class LayerAdd : public ::testing::Test {
protected:
    CommandRun run(const std::vector<std::string>& flags) const { return harness_.run(args(flags)); }

    std::shared_ptr<qev::test::SleepRecordingClock> clock_ = std::make_shared<qev::test::SleepRecordingClock>();
    CommandHarness harness_{families};
    FakeCatalog catalog_{harness_};
    void SetUp() override { harness_.clock(clock_); }
};

const std::string kAllTypes = "--versioned, --volatile, --stream, --index, --objectstore, --interactivemap";

TEST_F(LayerAdd, RefusalsBeforeAnyRequest) {
    struct Case {
        std::vector<std::string> flags;
        int exitCode;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, 3, "A layer type (" + kAllTypes + ") must be specified"},
        {{"--versioned", "--stream"}, 3, "Only one layer type (" + kAllTypes + ") must be specified"},
        {{"--index"}, 3, "Index layer cannot be created with empty index definitions"},
        {{"--volatile", "--data-redundancy", "single-instance"},
         3,
         "--storage-capacity must also be specified when --data-redundancy is used"},
        {{"--stream", "--partitioning", "generic"}, 3, "Field partitioning is not applicable to Stream layer type"},
        {{"--objectstore", "--content-type", "text/plain"},
         3,
         "Field contentType is not applicable to ObjectStore layer type"},
        {{"--versioned", "--ttl", "7.days"}, 3, "Field ttl is not applicable to Versioned layer type"},
        {{"--stream", "--ttl", "7.days"}, 3, "Unsupported TTL 7.days for Stream layer"},
        {{"--stream", "--ttl", "60000"}, 3, "600000"},
        {{"--index", "--index-definitions", "a:int", "--ttl", "1.years"}, 3, "Unsupported TTL 1.years for index layer"},
        {{"--index", "--index-definitions", "a:int", "a:string"},
         3,
         "requirement failed: Index layer can't contain index definitions with the same name."},
        {{"--volatile", "--max-memory-policy", "failonwrite"}, 3, "failonwrite"},
        {{"--versioned", "--schema", "not a resource name"}, 3, ""},
        {{"--versioned", "--summary", ""}, 1, "--summary parameter cannot be empty"},
        {{"--versioned", "--content-encoding", "br"}, 1, "--content-encoding should be either equal 'gzip' or omitted"},
    };
    for (const auto& c : cases) {
        const CommandRun result = run(c.flags);
        const std::string label = ::testing::PrintToString(c.flags);
        EXPECT_EQ(result.exitCode, c.exitCode) << label << "\n" << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << label;
        EXPECT_EQ(result.out, "") << label;
    }
    EXPECT_TRUE(catalog_.writes().empty());
    EXPECT_EQ(catalog_.reads(), 0u);
}

TEST_F(LayerAdd, MissingCatalogEndsWithExitFourBeforeAnyRead) {
    catalog_.platform().on("HEAD", kCatalogPath, support::Reply::json("", 404));
    const CommandRun result = run({"--versioned"});
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_THAT(result.err, HasSubstr(" does not exist"));
    EXPECT_THAT(result.err, HasSubstr("demo"));
    EXPECT_EQ(catalog_.reads(), 0u);
    EXPECT_TRUE(catalog_.writes().empty());
}

TEST_F(LayerAdd, WritesTheWholeConfigurationBackOnTopOfTheVersionRead) {
    // The existing layer has a CRC setting, which the write-back must keep.
    catalog_.documents({catalogDoc(3, layerDoc("l1", "versioned", R"(,"crc":"CRC-32C","digest":"MD5")"))});
    const CommandRun result = run({"--versioned", "--crc", "crc-32c", "--coverage", "de", "pl", "--tags", "x", "y"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Layer l2 has been added to the catalog\n");

    const auto writes = catalog_.writes();
    ASSERT_EQ(writes.size(), 1u);
    const json::object& sent = writes[0];
    EXPECT_EQ(sent.at("version").as_int64(), 4);
    EXPECT_EQ(sent.at("id").as_string(), "demo");
    EXPECT_EQ(sent.at("layers").as_array().size(), 2u);
    const json::object& existing = layerOf(sent, "l1");
    EXPECT_EQ(existing.at("crc").as_string(), "CRC-32C");
    EXPECT_EQ(existing.at("digest").as_string(), "MD5");
    const json::object& added = layerOf(sent, "l2");
    EXPECT_EQ(added.at("name").as_string(), "Layer two");
    EXPECT_EQ(added.at("summary").as_string(), "Sum");
    EXPECT_EQ(added.at("description").as_string(), "Desc");
    EXPECT_EQ(added.at("layerType").as_string(), "versioned");
    EXPECT_EQ(added.at("crc").as_string(), "CRC-32C");
    EXPECT_EQ(added.at("contentType").as_string(), "application/x-protobuf");
    EXPECT_EQ(json::serialize(added.at("coverage")), R"({"adminAreas":["DE","PL"]})");
    EXPECT_EQ(json::serialize(added.at("tags")), R"(["x","y"])");
    EXPECT_FALSE(added.contains("contentEncoding"));
    EXPECT_TRUE(clock_->sleeps().empty());
}

// The write replaces the whole configuration: the catalog's retention rule goes back with it, never dropped.
TEST_F(LayerAdd, TheCatalogsRetentionRuleIsWrittenBack) {
    std::string doc = catalogDoc(3, "");
    doc.insert(doc.size() - 1, R"(,"automaticVersionDeletion":{"numberOfVersionsToKeep":5})");
    catalog_.documents({doc});
    const CommandRun result = run({"--versioned"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto writes = catalog_.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(json::serialize(writes[0].at("automaticVersionDeletion")), R"({"numberOfVersionsToKeep":5})");
}

TEST_F(LayerAdd, QuietPrintsNothing) {
    const CommandRun result = run({"--versioned", "--quiet"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(catalog_.writes().size(), 1u);
}

TEST_F(LayerAdd, TypeDefaultsAndProperties) {
    struct Case {
        std::vector<std::string> flags;
        std::string type;
        std::string expected;  // the new layer's members to compare, as JSON
    };
    const std::vector<Case> cases = {
        {{"--stream"}, "stream", R"({"ttl":3600000,"contentType":"application/x-protobuf"})"},
        {{"--stream", "--parallelization", "2", "--content-encoding", "GZIP"},
         "stream",
         R"({"ttl":3600000,"contentEncoding":"gzip"})"},
        {{"--volatile", "--storage-capacity", "500"},
         "volatile",
         R"({"ttl":3600000,"volatileProperties":{"dataRedundancy":"multi-instance","storageCapacityMb":500}})"},
        {{"--index", "--index-definitions", "a:int"}, "index", R"({"contentType":"application/x-protobuf"})"},
        {{"--objectstore"}, "objectstore", R"({})"},
        {{"--interactivemap", "--searchable-properties", "p", "q"},
         "interactivemap",
         R"({"contentType":"application/geo+json"})"},
    };
    for (const auto& c : cases) {
        const std::size_t before = catalog_.writes().size();
        const CommandRun result = run(c.flags);
        const std::string label = ::testing::PrintToString(c.flags);
        ASSERT_EQ(result.exitCode, 0) << label << "\n" << result.err;
        const auto writes = catalog_.writes();
        ASSERT_EQ(writes.size(), before + 1) << label;
        const json::object& added = layerOf(writes.back(), "l2");
        EXPECT_EQ(added.at("layerType").as_string(), c.type) << label;
        const json::value expected = json::parse(c.expected);
        for (const auto& member : expected.as_object()) {
            ASSERT_TRUE(added.contains(member.key()))
                << label << ": " << member.key() << " in " << json::serialize(added);
            EXPECT_EQ(json::serialize(added.at(member.key())), json::serialize(member.value()))
                << label << ": " << member.key();
        }
        if (c.type == "objectstore") {
            EXPECT_FALSE(added.contains("contentType")) << json::serialize(added);
        }
    }
}

TEST_F(LayerAdd, AConcurrentChangeIsReadAgainAndKept) {
    // The first write is refused because another layer was added meanwhile; the second read has it.
    catalog_.documents({catalogDoc(3, layerDoc("l1", "versioned")),
                        catalogDoc(4, layerDoc("l1", "versioned") + "," + layerDoc("other", "stream"))});
    catalog_.putReplies({support::Reply::json(
        R"({"title":"Conflict","status":409,"detail":"another modifying operation is being executed at the same time"})",
        409)});
    const CommandRun result = run({"--versioned"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto writes = catalog_.writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].at("version").as_int64(), 4);
    EXPECT_EQ(writes[1].at("version").as_int64(), 5);
    EXPECT_EQ(writes[1].at("layers").as_array().size(), 3u);
    EXPECT_NO_THROW(layerOf(writes[1], "other"));
    EXPECT_EQ(clock_->sleeps(), (std::vector<std::chrono::milliseconds>{std::chrono::seconds(1)}));
}

TEST_F(LayerAdd, TheConflictRetryIsBounded) {
    catalog_.putReplies(std::vector<support::Reply>(
        20, support::Reply::json(R"({"status":409,"detail":"another modifying operation is being executed"})", 409)));
    const CommandRun result = run({"--versioned"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_THAT(result.err, HasSubstr("Failed to update catalog"));
    const auto sleeps = clock_->sleeps();
    std::chrono::milliseconds total{0};
    for (const auto& sleep : sleeps) total += sleep;
    EXPECT_LE(total, std::chrono::seconds(120));
    EXPECT_EQ(sleeps.front(), std::chrono::seconds(1));
    EXPECT_EQ(catalog_.writes().size(), sleeps.size() + 1);
    EXPECT_LE(catalog_.writes().size(), 8u);
}

TEST_F(LayerAdd, OtherRefusalsOfTheWriteAreNotRetried) {
    struct Case {
        int status;
        std::string message;
    };
    for (const auto& c : std::vector<Case>{
             {400, "Failed to update catalog"},
             {403, "These credentials do not authorize access to the resource " + kCatalog},
         }) {
        catalog_.putReplies({support::Reply::json(R"({"status":)" + std::to_string(c.status) + "}", c.status)});
        const std::size_t before = catalog_.writes().size();
        const CommandRun result = run({"--versioned"});
        EXPECT_EQ(result.exitCode, 3) << c.status;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.status;
        EXPECT_EQ(catalog_.writes().size(), before + 1) << c.status;
    }
    EXPECT_TRUE(clock_->sleeps().empty());
}

TEST(LayerAddLocal, TheLocalGroupNamesOnlyItsTypesAndRefusesInteractiveMaps) {
    CommandHarness harness(localFamilies);
    const std::string localTypes = "--versioned, --volatile, --stream, --index";
    struct Case {
        std::vector<std::string> flags;
        std::string message;
    };
    for (const auto& c : std::vector<Case>{
             {{}, "A layer type (" + localTypes + ") must be specified"},
             {{"--stream", "--index"}, "Only one layer type (" + localTypes + ") must be specified"},
             {{"--interactivemap"}, "Interactive Map layers are currently not supported in local data commands"},
         }) {
        const CommandRun result = harness.run(args(c.flags));
        EXPECT_EQ(result.exitCode, 3) << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
}

TEST(LayerGroup, ChildrenAndTheirModes) {
    for (const bool local : {false, true}) {
        commands::catalog::layer::LayerCommandGroup group(local);
        EXPECT_EQ(group.getDescription(), "Manages layers of a catalog");
        CommandMap children = group.createChildCommands();
        const ClientConfigurationMode mode =
            local ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
        for (const char* name : {"add", "show", "update"}) {
            ASSERT_TRUE(children.count(name)) << name;
            auto* command = dynamic_cast<Command*>(children.at(name).get());
            ASSERT_NE(command, nullptr) << name;
            EXPECT_EQ(command->getClientConfigurationMode(), mode) << name;
        }
        EXPECT_EQ(children.at("add")->getDescription(), "Adds the specified layer to a catalog");
        EXPECT_EQ(children.at("update")->getDescription(), "Updates a layer of the catalog");
        EXPECT_EQ(children.at("show")->getDescription(), "Displays the layer properties and the list of partitions");
    }
}

}  // namespace
