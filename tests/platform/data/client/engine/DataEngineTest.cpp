// The engine extension: the volume of every layer by volume and layer type, engines built per call over the data
// client's configuration cache, the required arguments of the entry, the embedded maximum and the blob ids.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "EngineFixture.h"
#include "base/config/ReferenceConfig.h"
#include "platform/data/client/blobstore/durable/DurableReadVolume.h"
#include "platform/data/client/blobstore/durable/DurableWriteVolume.h"
#include "platform/data/client/blobstore/durable/index/IndexWriteVolume.h"
#include "platform/data/client/blobstore/objectstore/ObjectStoreWriteVolume.h"
#include "platform/data/client/blobstore/volatil/VolatileVolumes.h"
#include "platform/data/client/settings/DataClientReference.h"

namespace ostrel::platform::data::client::engine::testing {
namespace {

using namespace blobstore;

struct DataEngineTest : EngineFixture {};

TEST_F(DataEngineTest, EveryLayerGetsTheVolumeOfItsVolumeAndLayerType) {
    setLayers({layerDoc("ver", "versioned"), layerDoc("str", "stream"), layerDoc("idx", "index"),
               layerDoc("obj", "objectstore"), layerDoc("iml", "interactivemap"),
               layerDoc("vol", "volatile", "volatile")});
    enum Kind { Durable, Index, Objects, Volatile };
    const std::vector<std::pair<std::string, Kind>> cases = {{"ver", Durable}, {"str", Durable}, {"idx", Index},
                                                             {"obj", Objects}, {"iml", Durable}, {"vol", Volatile}};
    auto read = readEngine();
    auto write = writeEngine();
    ASSERT_EQ(read->blobstoreApis().size(), cases.size());
    ASSERT_EQ(write->blobstoreApis().size(), cases.size());
    for (const auto& [layer, kind] : cases) {
        auto* r = read->blobstoreApis().at(layer).get();
        auto* w = write->blobstoreApis().at(layer).get();
        EXPECT_EQ(dynamic_cast<durable::DurableReadVolume*>(r) != nullptr, kind == Durable || kind == Index) << layer;
        EXPECT_EQ(dynamic_cast<objectstore::ObjectStoreReadVolume*>(r) != nullptr, kind == Objects) << layer;
        EXPECT_EQ(dynamic_cast<volatil::VolatileReadVolume*>(r) != nullptr, kind == Volatile) << layer;
        // The index write volume is a durable one with deletion.
        EXPECT_EQ(dynamic_cast<durable::DurableWriteVolume*>(w) != nullptr, kind == Durable || kind == Index) << layer;
        EXPECT_EQ(dynamic_cast<DeleteSupport*>(w) != nullptr, kind == Index) << layer;
        EXPECT_EQ(dynamic_cast<durable::index::IndexWriteVolume*>(w) != nullptr, kind == Index) << layer;
        EXPECT_EQ(dynamic_cast<objectstore::ObjectStoreWriteVolume*>(w) != nullptr, kind == Objects) << layer;
        EXPECT_EQ(dynamic_cast<volatil::VolatileWriteVolume*>(w) != nullptr, kind == Volatile) << layer;
    }
    EXPECT_TRUE(dataRequests().empty());  // volumes are built without a request
}

TEST_F(DataEngineTest, EnginesAreBuiltPerCallAndTheSecondFindsTheConfigurationInTheCache) {
    setLayers({layerDoc("ver", "versioned")});
    auto first = readEngine();
    auto second = readEngine();
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first->blobstoreApis().at("ver").get(), second->blobstoreApis().at("ver").get());
    auto facadeFirst = DataEngine(runtime, ext()).readEngine(demo(), engineSettings());
    auto writer = DataEngine(runtime, ext()).writeEngine(demo(), engineSettings());
    EXPECT_NE(facadeFirst.engine().get(), first.get());
    EXPECT_EQ(fake.count("GET", kConfigPath), 1u);

    // A layer added later is not in the map of an engine built before.
    setLayers({layerDoc("ver", "versioned"), layerDoc("late", "versioned")});
    ext().dataClient().invalidateCache(demo());
    EXPECT_EQ(readEngine()->blobstoreApis().size(), 2u);
    EXPECT_EQ(first->blobstoreApis().count("late"), 0u);
}

TEST_F(DataEngineTest, ACatalogWithoutLayersGivesEnginesThatRefuseEveryLayer) {
    auto read = readEngine();
    auto write = writeEngine();
    EXPECT_TRUE(read->blobstoreApis().empty());
    EXPECT_TRUE(write->blobstoreApis().empty());
    client::model::ReferencePartition p;
    p.partition = "p";
    p.layer = "ver";
    p.dataHandle = "h";
    EXPECT_EQ(thrown([&] { read->getDataAsBytes(p, client::model::ByteRange::all()); }), "key not found: ver");
    facade::NewPartition n;
    n.partition = "p";
    n.layer = "ver";
    n.data = facade::NewPartition::ByteArrayData{std::make_shared<const facade::newpartition::Bytes>()};
    EXPECT_EQ(thrown([&] { write->put(n); }),
              "Layer [ver] was not found in catalog configuration for catalog zri:ostrel:data:::demo");
    EXPECT_TRUE(dataRequests().empty());
}

TEST_F(DataEngineTest, AFailedConfigurationReadBuildsNoEngine) {
    fake.on("GET", kConfigPath, Reply::json(R"({"title":"Not Found","status":404})", 404));
    EXPECT_ANY_THROW(readEngine());
    EXPECT_ANY_THROW(writeEngine());
}

TEST_F(DataEngineTest, TheEntryRefusesAnAbsentCatalogFirstThenAbsentSettings) {
    DataEngine entry(runtime, ext());
    const std::optional<zri::ZRI> none;
    const std::optional<Settings> noSettings;
    struct Case {
        std::optional<zri::ZRI> catalog;
        std::optional<Settings> settings;
        std::string message;
    };
    const std::vector<Case> cases = {
        {none, noSettings, "requirement failed: zri cannot be null"},
        {none, Settings{}, "requirement failed: zri cannot be null"},
        {demo(), noSettings, "requirement failed: settings cannot be null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(thrown([&] { entry.readEngine(c.catalog, c.settings); }), c.message);
        EXPECT_EQ(thrown([&] { entry.writeEngine(c.catalog, c.settings); }), c.message);
    }
    EXPECT_EQ(fake.count("GET", kConfigPath), 0u);
}

TEST_F(DataEngineTest, OneEngineExtensionAndEntryPerRuntime) {
    EXPECT_EQ(&ext(), &DataEngineExt::get(runtime));
    EXPECT_EQ(&DataEngine::get(runtime), &DataEngine::get(runtime));
    EXPECT_EQ(&ext().dataClient(), &facade::DataClientExt::get(runtime));
}

TEST(DataEngineMaxEmbeddedTest, TheReferenceIsDecimalKilobytesAndAMebibyteIsPowersOfTwo) {
    registerDataClientReference();
    base::runtime::Runtime runtime{base::runtime::RuntimeOptions{"qev-engine", nullptr, 1}};
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"", 1'024'000}, {"ostrel.platform.data-client.stream.max-embedded-data-size = 1 MiB", 1'048'576}};
    for (const auto& [application, expected] : cases) {
        auto section = base::config::Config::parseString(application)
                           .withFallback(base::config::ReferenceConfig::load())
                           .resolve()
                           .getConfig("ostrel.platform.data-client");
        facade::DataClientExt client(section, runtime,
                                     [](const Settings&) { return std::make_shared<InternalSettings>(); });
        DataEngineExt ext(section, runtime, client, nullptr);
        EXPECT_EQ(ext.maxEmbeddedPayloadSizeForStreamLayer(), expected) << application;
        EXPECT_EQ(ext.maxEmbeddedPayloadSizeForStreamLayer(), expected);
    }
    runtime.terminate(std::chrono::seconds(5));
}

TEST(UUIDBlobIdGeneratorTest, AFreshVersionFourIdOnEveryCallAlsoForTheSamePartition) {
    UUIDBlobIdGenerator generator;
    facade::NewPartition partition;
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const auto id = generator.generateBlobId(partition);
        EXPECT_EQ(id.size(), 36u);
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
}  // namespace ostrel::platform::data::client::engine::testing
