// The configuration steps of a copy: the mapping of the source model to the local one, and create / update against
// a real source service (removed layers deleted, new index layers defined, changed definitions refused, the
// subsets fingerprint warning, the missing record).
#include <gtest/gtest.h>

#include <algorithm>

#include "CopyStepsHarness.h"
#include "platform/data/local/dataservice/tools/copy/impl/ConfigurationCommands.h"

namespace ostrel::platform::data::local::tools::copytest {
namespace {

namespace cm = client::model;
using copy::impl::ConfigurationInit;
using copy::impl::ConfigurationPull;
using copy::impl::CopyConfigurationConfig;
using copy::impl::CopyStateInit;
using copy::impl::CopyStateKeys;
using copy::impl::StoreConfigHelper;
using dataservice::db::config::ConfigApi;
using dataservice::db::customproperties::CustomPropertiesApi;
using dataservice::db::index::IndexApi;
using dbmodel::Config;
using dbmodel::Index;

// Runs on a model built in memory, without a database. Each layer covers a different part of the
// mapping: optional fields, a dropped type, absent partitioning, index definitions and a layer
// with almost nothing set.
TEST(ConfigurationCopyMapping, SourceModelToLocalModel) {
    cm::CatalogConfiguration source{"id", zri::ZRI::fromString("zri:ostrel:data:::cat")};
    source.name = "n";
    source.summary = "s";
    source.description = "d";
    source.version = 7;

    // Fills the optional fields so that each conversion shows. The enum values come out as
    // strings, for example SHA256 as "SHA-256" and CRC32C as "CRC-32C".
    cm::Layer tiled;
    tiled.id = "tiled";
    tiled.name = "tiled name";
    tiled.layerType = cm::VersionedLayerType{};
    tiled.partitioning = cm::OstrelTilePartitioning{{4, 12}};
    tiled.contentType = "application/x-protobuf";
    tiled.contentEncoding = cm::ContentEncoding::gzip;
    tiled.schema = cm::LayerSchema{zri::ZRI::fromString("zri:ostrel:schema:::g:a:1")};
    tiled.coverage = cm::Coverage{{"DE", "FR"}};
    tiled.tags = {"t"};
    tiled.digest = cm::NamedDigestAlgorithm::SHA256;
    tiled.crc = cm::NamedCrcAlgorithm::CRC32C;

    // Placed second on purpose for the checks: once it is dropped, the later layers move up by
    // one, so "vol" is expected at position 1 and "idx" at 2.
    cm::Layer map;
    map.id = "map";
    map.layerType = cm::InteractiveMapLayerType{};

    cm::Layer volatileLayer;
    volatileLayer.id = "vol";
    cm::VolatileLayerType volatileType;
    volatileType.ttl = 60000;
    volatileLayer.layerType = volatileType;
    // Explicit "no partitioning" has to become an absent value, with absent levels, and not a
    // scheme of its own.
    volatileLayer.partitioning = cm::NoPartitioning{};

    cm::Layer index;
    index.id = "idx";
    // The time window carries its duration in the third argument and the tile index its level in
    // the fourth, with the third left empty. Both numbers must survive the mapping unchanged.
    index.layerType = cm::IndexLayerType({cm::IndexDefinition("flag", cm::IndexType::Bool),
                                          cm::IndexDefinition("when", cm::IndexType::TimeWindow, 3600000),
                                          cm::IndexDefinition("tile", cm::IndexType::OstrelTile, std::nullopt, 8)},
                                         cm::Ttl::SevenDays);

    cm::Layer objects;
    objects.id = "obj";
    objects.layerType = cm::ObjectStoreLayerType{};
    source.layers = {tiled, map, volatileLayer, index, objects};

    // Index definitions come back apart from the layers, keyed by layer id, because the local
    // store keeps them through a separate API.
    const auto [info, layers, definitions] = StoreConfigHelper::toInternalConfiguration(source);
    EXPECT_EQ(info, (Config::CatalogInfo{"n", "s", "d", std::nullopt}));
    ASSERT_EQ(layers.size(), 4u);  // the interactive-map layer is left out
    EXPECT_EQ(layers[0].id(), "tiled");
    EXPECT_EQ(layers[0].partitioning(), Config::Partitioning::OstrelTile);
    EXPECT_EQ(layers[0].levels(), (std::vector<std::int32_t>{4, 12}));
    EXPECT_EQ(layers[0].contentEncoding(), "gzip");
    EXPECT_EQ(layers[0].schema(), zri::ZRI::fromString("zri:ostrel:schema:::g:a:1"));
    EXPECT_EQ(layers[0].coverage(), (std::vector<std::string>{"DE", "FR"}));
    EXPECT_EQ(layers[0].tags(), std::vector<std::string>{"t"});
    // Unset tags stay absent and do not turn into an empty list.
    EXPECT_EQ(layers[0].billingTags(), std::nullopt);
    EXPECT_EQ(layers[0].digest(), "SHA-256");
    EXPECT_EQ(layers[0].crc(), "CRC-32C");
    EXPECT_EQ(layers[0].ttl(), std::nullopt);
    EXPECT_EQ(layers[1].id(), "vol");
    EXPECT_EQ(layers[1].partitioning(), std::nullopt);
    EXPECT_EQ(layers[1].levels(), std::nullopt);
    EXPECT_EQ(layers[1].ttl(), 60000);
    EXPECT_EQ(layers[2].layerType(), Config::LayerType::Index);
    // A volatile ttl is already a number and passes through as 60000, whereas the index ttl is a
    // named choice that must agree with the store's own conversion of "7.days".
    EXPECT_EQ(layers[2].ttl(), IndexApi::indexLayerTtlToMilliseconds("7.days"));
    EXPECT_EQ(layers[3].layerType(), Config::LayerType::Objectstore);
    EXPECT_EQ(layers[3].ttl(), std::nullopt);
    // Only the index layer gets an entry; the others are missing from the map, not present with
    // empty definitions.
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_EQ(definitions.at("idx"), (IndexApi::Definitions{{"flag", Index::IndexType::Bool()},
                                                            {"when", Index::IndexType::TimeWindow(3600000)},
                                                            {"tile", Index::IndexType::OstrelTile(8)}}));
    EXPECT_FALSE(StoreConfigHelper::isLayerTypeSupported(cm::InteractiveMapLayerType{}));
}

// The tests share one course: createCopy() makes a local copy, the test then alters the source or
// the stored record, and a ConfigurationPull runs on the result. Each helper closes its database
// before returning, so the next command does not meet a connection left open here.
struct ConfigurationCopyTest : CopyStepsFixture {
    void createCopy() {
        auto command = createWith(steps<CopyStateInit, ConfigurationInit>());
        command->execute();
        // Kept so that tests can compare the stored record with the version this copy was made
        // from, or write a record that differs from it by a known amount.
        sourceVersion = command->catalogConfiguration().version;
    }
    // Gives the ids in stored order, and the tests compare them as vectors, so a change of layer
    // order fails as well.
    std::vector<std::string> targetLayerIds() {
        auto database = targetDatabase();
        std::vector<std::string> ids;
        for (const auto& layer : ConfigApi(*database).getConfiguration().second) ids.push_back(layer.id());
        database->close();
        return ids;
    }
    std::map<std::string, IndexApi::Definitions> targetDefinitions() {
        return onTarget(
            [](dataservice::db::CatalogDatabase& database) { return IndexApi(database).getIndexDefinitions(); });
    }
    std::optional<CopyConfigurationConfig> record() {
        return onTarget(copy::impl::readSection<CopyConfigurationConfig>);
    }
    // Changes the source: drops `removed`, adds `added` (index layers get `definitions`).
    void changeSource(const std::vector<std::string>& removed, const std::vector<Config::Layer>& added,
                      const IndexApi::Definitions& definitions = {}) {
        auto database = sourceDatabase();
        ConfigApi config(*database);
        // Deletion comes before the configuration is read, so the list written back below no
        // longer holds the removed layers. Read first, they would be put back.
        for (const auto& id : removed) config.deleteLayer(id);
        auto [info, layers] = config.getConfiguration();
        layers.insert(layers.end(), added.begin(), added.end());
        config.updateConfiguration(info, layers);
        // Runs after the layers are stored, so the definitions attach to layers that exist. Every
        // added index layer gets the same definitions.
        for (const auto& layer : added) {
            if (layer.layerType() == Config::LayerType::Index)
                IndexApi(*database).setIndexDefinitions(layer.id(), definitions);
        }
        database->close();
        // The data client keeps the source configuration it has read; without a restart the update
        // would still see the old one.
        restartClient();
    }
    std::int64_t sourceVersion = 0;
};

TEST_F(ConfigurationCopyTest, CreateStoresEveryLayerTheDefinitionsAndTheRecord) {
    createCopy();
    EXPECT_EQ(targetLayerIds(),
              (std::vector<std::string>{"versioned", "volatile", "stream", "index", "objectstore", "tiled"}));
    EXPECT_EQ(targetDefinitions(),
              (std::map<std::string, IndexApi::Definitions>{{"index", {{"a", Index::IndexType::Int()}}}}));
    const auto stored = record();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->configurationVersion, sourceVersion);
    // Creation leaves exactly one fingerprint, the base count for the tests below that expect one
    // more or none added.
    EXPECT_EQ(stored->subsetsFingerprints.size(), 1u);
}

TEST_F(ConfigurationCopyTest, UpdateDeletesRemovedLayersAndDefinesNewIndexLayers) {
    createCopy();
    changeSource({"volatile"}, {sourceLayer("index2", Config::LayerType::Index)}, {{"b", Index::IndexType::String()}});
    auto update = updateWith(steps<ConfigurationPull>());
    update->execute();
    // "index2" comes last because changeSource() appends it. The definitions of "index", which did
    // not change, must come through the update untouched.
    EXPECT_EQ(targetLayerIds(),
              (std::vector<std::string>{"versioned", "stream", "index", "objectstore", "tiled", "index2"}));
    EXPECT_EQ(targetDefinitions(),
              (std::map<std::string, IndexApi::Definitions>{{"index", {{"a", Index::IndexType::Int()}}},
                                                            {"index2", {{"b", Index::IndexType::String()}}}}));
}

TEST_F(ConfigurationCopyTest, ChangedIndexDefinitionsAreRefusedBeforeAnyChange) {
    createCopy();
    // Deleting and adding "index" swaps its definition from an Int "a" to a String "b" under the
    // same id. "volatile" is removed as well, as a probe: if it is still in the target afterwards,
    // the refusal came before any deletion.
    changeSource({"index", "volatile"}, {sourceLayer("index", Config::LayerType::Index)},
                 {{"b", Index::IndexType::String()}});
    auto update = updateWith(steps<ConfigurationPull>());
    EXPECT_EQ(failureOf(*update), "requirement failed: Indexes update is not supported");
    EXPECT_EQ(targetLayerIds(),
              (std::vector<std::string>{"versioned", "volatile", "stream", "index", "objectstore", "tiled"}));
    EXPECT_EQ(targetDefinitions().at("index"), (IndexApi::Definitions{{"a", Index::IndexType::Int()}}));
}

TEST_F(ConfigurationCopyTest, UpdateWithoutTheRecordFails) {
    createCopy();
    // Only the record goes; the layers and their definitions stay. The failure therefore comes
    // from the missing record and not from an empty copy.
    removeProperty(CopyStateKeys::Configuration);
    auto update = updateWith(steps<ConfigurationPull>());
    EXPECT_EQ(failureOf(*update), "Database " + update->path() + " is not initialized.");
}

TEST_F(ConfigurationCopyTest, ANewFingerprintIsAddedWithTheSubsetWarning) {
    createCopy();
    {
        auto database = targetDatabase();
        // Keeps the right version and swaps only the fingerprint, so the warning cannot be caused
        // by a version change.
        copy::impl::writeSection(*database, CopyConfigurationConfig{sourceVersion, {"earlier"}});
        database->close();
    }
    auto update = updateWith(steps<ConfigurationPull>());
    update->execute();
    const auto lines = update->lines->lines();
    const std::vector<std::string> warning{
        "warn:This copy of [zri:local:data:::source] was created and updated with different subset restrictions.",
        "warn:Versioned and volatile layers with OSTREL tile partitioning may be inconsistent.",
        "warn:It is recommended to reinitialize the local copy."};
    // Looks for the three lines as one unbroken run in this order, and lets other lines stand
    // before or after it.
    EXPECT_TRUE(std::search(lines.begin(), lines.end(), warning.begin(), warning.end()) != lines.end())
        << ::testing::PrintToString(lines);
    // The current fingerprint joins "earlier" and does not replace it, so the copy remembers that
    // it was made under differing restrictions.
    EXPECT_EQ(record()->subsetsFingerprints.size(), 2u);
    EXPECT_TRUE(record()->subsetsFingerprints.contains("earlier"));
}

TEST_F(ConfigurationCopyTest, AMovedVersionIsAnnouncedAndStored) {
    createCopy();
    const auto fingerprints = record()->subsetsFingerprints;
    {
        auto database = targetDatabase();
        // The stored version is ahead of the source, which shows that any difference counts and
        // not just a newer source. If the source is at 3, the record says 8 and must end at 3. The
        // fingerprints are kept, so no subset warning mixes in.
        copy::impl::writeSection(*database, CopyConfigurationConfig{sourceVersion + 5, fingerprints});
        database->close();
    }
    auto update = updateWith(steps<ConfigurationPull>());
    update->execute();
    const auto expected =
        "info:source: catalog configuration needs updating. Configuration version: stored [" +
        std::to_string(sourceVersion + 5) + "], " +
        dataservice::tools::utils::AnsiColorString("actual [" + std::to_string(sourceVersion) + "]").bold().toString();
    // Compares the whole output, so a single extra line fails the test. The actual version is
    // printed in bold, and its escape codes are part of the expected text.
    EXPECT_EQ(update->lines->lines(), std::vector<std::string>{expected});
    EXPECT_EQ(record(), (CopyConfigurationConfig{sourceVersion, fingerprints}));
}

TEST_F(ConfigurationCopyTest, AKnownFingerprintOfACloudSourceIsUpToDate) {
    createCopy();
    const auto before = record();
    auto update = updateWith(steps<ConfigurationPull>());
    // Must come before the rename below: it fetches and caches the configuration under the local
    // name. Afterwards the steps see a cloud name, under which nothing could be fetched here.
    update->catalogConfiguration();
    update->sourceName = zri::ZRI::fromString("zri:ostrel:data:::source");
    update->execute();
    EXPECT_EQ(
        update->lines->lines(),
        std::vector<std::string>{
            "info:" +
            dataservice::tools::utils::AnsiColorString("Catalog configuration is up to date").green().toString()});
    // An equal record means that the version stayed and that no second fingerprint was added.
    EXPECT_EQ(record(), before);
}

TEST_F(ConfigurationCopyTest, ARecordWithoutFingerprintsReadsAsNone) {
    createCopy();
    {
        auto database = targetDatabase();
        // Written as raw JSON because the typed writer would include the fingerprints field. The
        // version is correct, so only the missing field is tested.
        CustomPropertiesApi(*database).put(CopyStateKeys::Configuration,
                                           "{\"configurationVersion\":" + std::to_string(sourceVersion) + "}");
        database->close();
    }
    auto update = updateWith(steps<ConfigurationPull>());
    update->execute();
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    for (const auto& line : update->lines->lines()) EXPECT_EQ(line.rfind("warn:", 0), std::string::npos) << line;
    // The missing field reads as an empty set, to which the update adds its own fingerprint: 0 + 1
    // = 1, with no warning since there was nothing to differ from.
    EXPECT_EQ(record()->subsetsFingerprints.size(), 1u);
}

TEST_F(ConfigurationCopyTest, CorruptRecordFailsTheUpdate) {
    createCopy();
    {
        auto database = targetDatabase();
        // The JSON stops after the colon, so it cannot be parsed.
        CustomPropertiesApi(*database).put(CopyStateKeys::Configuration, "{\"configurationVersion\":");
        database->close();
    }
    auto update = updateWith(steps<ConfigurationPull>());
    // The helper returns "no failure" when nothing is thrown. Only the fact of a failure is
    // checked, which leaves the parser free to word its message.
    EXPECT_NE(failureOf(*update), "no failure");
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
