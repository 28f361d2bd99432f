// The catalog, layer and subscription JSON trees, their printed key orders and the subscription types.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/json/JsonTree.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/config/CatalogSerializer.h"
#include "platform/cli/config/SubscriptionSerializer.h"
#include "platform/cli/enums/AutomaticVersionDeletionProperties.h"
#include "platform/cli/enums/SubscriptionType.h"

using namespace ostrel::platform::cli::config;
using ostrel::platform::cli::enums::SubscriptionType;
namespace model = ostrel::platform::data::client::model;
namespace zri = ostrel::zri;

namespace {

using Keys = std::vector<std::string_view>;

// Counts from the Unix epoch in UTC. Milliseconds are added separately so that a test can ask for
// a fraction: at(APRIL_5, 120) is 06:07:08.120.
model::ZonedDateTime at(std::int64_t seconds, std::int64_t millis = 0) {
    return {std::chrono::system_clock::time_point(std::chrono::seconds(seconds) + std::chrono::milliseconds(millis))};
}

// 2023-04-05T06:07:08Z.
constexpr std::int64_t APRIL_5 = 1680674828;

// Sets enough for a twelve-key object and leaves content encoding, digest, CRC, coverage and
// schema alone, so a test that wants those keys must set them itself. The creation time is eight
// seconds before APRIL_5, exactly 06:07:00, which exercises the printing of a time with zero
// seconds.
model::Layer versionedLayer() {
    model::Layer layer;
    layer.id = "l";
    layer.name = "n";
    layer.summary = "s";
    layer.description = "d";
    layer.layerType = model::VersionedLayerType{};
    layer.partitioning = model::GenericPartitioning{};
    layer.volume = model::DurableVolume{};
    layer.contentType = "application/json";
    layer.created = at(APRIL_5 - 8);
    return layer;
}

// Owner, marketplace flag and automatic version deletion stay unset here, so the first
// serialization shows which keys appear without them. The 120 milliseconds make the printed time
// carry a fraction.
model::CatalogConfiguration listedCatalog() {
    model::CatalogConfiguration catalog{.id = "cat", .zri = zri::ZRI::fromString("zri:ostrel:data::org:cat")};
    catalog.name = "n";
    catalog.summary = "s";
    catalog.description = "d";
    catalog.created = at(APRIL_5, 120);
    catalog.version = 3;
    return catalog;
}

}  // namespace

TEST(CatalogSerializerTest, CatalogObjectInHashOrder) {
    auto catalog = listedCatalog();
    const auto listed = CatalogSerializer::serializeCatalog(catalog);
    // Keys is a vector, so this comparison fails on a changed order as well as on a missing or
    // extra key. The same holds for the other key lists below.
    EXPECT_EQ(base::json::keys(listed), (Keys{"zri", "summary", "replication", "billingTags", "created", "name",
                                              "layers", "description", "id", "version", "notifications", "tags"}));
    // Empty collections and defaults are still printed, as [] or as objects such as
    // {"enabled":false}, while the unset owner, marketplace flag and version deletion leave no key
    // at all.
    EXPECT_EQ(base::json::writeCompact(listed),
              R"({"zri":"zri:ostrel:data::org:cat","summary":"s","replication":{"regions":[]},"billingTags":[],)"
              R"("created":"2023-04-05T06:07:08.120Z","name":"n","layers":[],"description":"d","id":"cat",)"
              R"("version":3,"notifications":{"enabled":false},"tags":[]})");

    // The organisation comes first in the model but the creator comes first in the printed object,
    // so the two ids differ to reveal a swap.
    catalog.owner = model::Owner{{"org-1"}, {"user-1"}};
    catalog.marketplaceReady = true;
    // The first member is unset and must leave no key behind; the 30 comes out as ttlDays.
    catalog.automaticVersionDeletion = model::AutomaticVersionDeletion{std::nullopt, 30};
    // A region without a role is printed with the role "none" instead of losing the key.
    catalog.replication.regions = {{"eu", std::nullopt}};
    // The two extra arguments become metadataVersion and metadataMinimumVersion, in that order.
    // With the three fields set above, they raise the count from 12 keys to 17, and the old keys
    // change places among themselves: zri was first and is now eleventh. New keys are therefore
    // not simply appended.
    const auto shown = CatalogSerializer::serializeCatalog(catalog, 7, 2);
    EXPECT_EQ(base::json::keys(shown),
              (Keys{"summary", "owner", "replication", "created", "automaticVersionDeletion", "description",
                    "metadataMinimumVersion", "version", "metadataVersion", "tags", "zri", "billingTags", "name",
                    "layers", "id", "marketplaceReady", "notifications"}));
    EXPECT_EQ(base::json::writeCompact(shown.at("owner")),
              R"({"creator":{"id":"user-1"},"organisation":{"id":"org-1"}})");
    EXPECT_EQ(base::json::writeCompact(shown.at("replication")), R"({"regions":[{"role":"none","id":"eu"}]})");
    EXPECT_EQ(base::json::writeCompact(shown.at("automaticVersionDeletion")), R"({"ttlDays":30})");
    EXPECT_EQ(shown.at("metadataVersion"), 7);
    EXPECT_EQ(shown.at("metadataMinimumVersion"), 2);
}

TEST(CatalogSerializerTest, LayerObjectInHashOrder) {
    auto layer = versionedLayer();
    const auto plain = CatalogSerializer::serializeLayer(layer);
    EXPECT_EQ(base::json::keys(plain),
              (Keys{"summary", "volume", "layerType", "billingTags", "created", "name", "description", "partitioning",
                    "partitioningScheme", "id", "contentType", "tags"}));
    // Seconds are left out when the time falls on a full minute, unlike the catalog's
    // 06:07:08.120.
    EXPECT_EQ(plain.at("created"), "2023-04-05T06:07Z");

    // Extending another layer adds versionedLayerProperties as a thirteenth key, and that one key
    // is enough to reorder the others: volume moves from second place to eighth.
    model::VersionedLayerType::Builder extended;
    extended.withExtensions(zri::ZRI::fromString("zri:ostrel:data::org:base"), "b");
    layer.layerType = extended.build();
    const auto withProperties = CatalogSerializer::serializeLayer(layer);
    EXPECT_EQ(base::json::keys(withProperties),
              (Keys{"summary", "layerType", "created", "description", "versionedLayerProperties", "partitioningScheme",
                    "tags", "volume", "billingTags", "name", "partitioning", "id", "contentType"}));
    EXPECT_EQ(base::json::writeCompact(withProperties.at("versionedLayerProperties")),
              R"({"extends":{"layerId":"b","catalogZri":"zri:ostrel:data::org:base"}})");

    // Properties built without an extension still produce the key, with an empty extends object,
    // whereas the default VersionedLayerType above produces no such key. The encryption type does
    // not show up in the printed properties.
    model::VersionedLayerType::Builder plainProperties;
    plainProperties.withEncryptionType(model::EncryptionType::ostrelEncryption);
    layer.layerType = plainProperties.build();
    EXPECT_EQ(base::json::writeCompact(CatalogSerializer::serializeLayer(layer).at("versionedLayerProperties")),
              R"({"extends":{}})");
}

TEST(CatalogSerializerTest, LayerValues) {
    auto layer = versionedLayer();
    // This exact lower-case word suppresses the contentType key. The match is case-sensitive:
    // "Unsupported" further down is printed as it stands.
    layer.contentType = "unsupported";
    // The scheme name goes into partitioningScheme, and the partitioning object stays present but
    // empty.
    layer.partitioning = model::NoPartitioning{};
    layer.volume = model::VolatileVolume{};
    layer.contentEncoding = model::ContentEncoding::gzip;
    layer.digest = model::DigestAlgorithm::SHA256;
    layer.crc = model::CrcAlgorithm::CRC32C;
    // Given as DE, AT and expected as AT, DE: the printed areas are sorted, not in the order
    // written here.
    layer.coverage = model::Coverage{{"DE", "AT"}};
    layer.schema = model::LayerSchema{zri::ZRI::fromString("zri:ostrel:schema::org:g:a:1")};
    auto object = CatalogSerializer::serializeLayer(layer);
    EXPECT_FALSE(object.contains("contentType"));
    EXPECT_EQ(object.at("partitioningScheme"), "nopartitioning");
    EXPECT_EQ(base::json::writeCompact(object.at("partitioning")), "{}");
    EXPECT_EQ(base::json::writeCompact(object.at("volume")), R"({"volumeType":"volatile"})");
    EXPECT_EQ(object.at("contentEncoding"), "gzip");
    EXPECT_EQ(object.at("digest"), "SHA-256");
    EXPECT_EQ(object.at("crc"), "CRC-32C");
    EXPECT_EQ(base::json::writeCompact(object.at("coverage")), R"({"adminAreas":["AT","DE"]})");
    EXPECT_EQ(base::json::writeCompact(object.at("schema")), R"({"zri":"zri:ostrel:schema::org:g:a:1"})");

    layer.contentType = "Unsupported";
    layer.partitioning = model::OstrelTilePartitioning{{12, 14}};
    // With a policy set, the volume gains maxMemoryPolicy; without one, as above, volumeType
    // stands alone.
    layer.volume = model::VolatileVolume{model::MaxMemoryPolicy::replaceLessRecentlyUsedKey};
    object = CatalogSerializer::serializeLayer(layer);
    EXPECT_EQ(object.at("contentType"), "Unsupported");
    EXPECT_EQ(base::json::writeCompact(object.at("partitioning")), R"({"scheme":"ostreltile","tileLevels":[12,14]})");
    EXPECT_EQ(base::json::writeCompact(object.at("volume")),
              R"({"volumeType":"volatile","maxMemoryPolicy":"replaceLessRecentlyUsedKey"})");
}

TEST(CatalogSerializerTest, LayerTypeKeys) {
    // addLayerType writes into the object it is handed, and one layer type can add several keys
    // side by side. Starting from an empty object shows exactly what each type contributes.
    const auto keysOf = [](model::LayerType type) {
        boost::json::object object;
        CatalogSerializer::addLayerType(object, type);
        return base::json::writeCompact(object);
    };
    // Throughputs are cut to whole numbers toward zero, not rounded: 1.9 becomes 1 and 0.5 becomes
    // 0. The first argument is dataIn, although dataOut is printed first.
    EXPECT_EQ(keysOf(model::StreamLayerType{600000, model::StreamProperties(1.9, 0.5)}),
              R"({"layerType":"stream","streamProperties":{"dataOut":0,"dataIn":1},"ttl":600000})");
    // Negative throughputs pass through as -1 and are not clamped to zero. The unset ttl drops its
    // key, and the third argument appears as parallelization.
    EXPECT_EQ(keysOf(model::StreamLayerType{std::nullopt, model::StreamProperties(-1, -1, 4)}),
              R"({"layerType":"stream","streamProperties":{"dataOut":-1,"parallelization":4,"dataIn":-1}})");
    EXPECT_EQ(
        keysOf(model::VolatileLayerType{60000, model::VolatileProperties{model::DataRedundancy::SingleInstance, 100}}),
        R"({"layerType":"volatile",)"
        R"("volatileProperties":{"dataRedundancy":"single-instance","storageCapacityMb":100},"ttl":60000})");
    // Here the ttl sits inside indexProperties, whereas stream and volatile layers carry it next
    // to their properties. Each definition prints just the number it has, duration for the first
    // and zoomLevel for the second, and the definitions keep their given order.
    EXPECT_EQ(keysOf(model::IndexLayerType(
                  {{"w", model::IndexType::TimeWindow, 60000}, {"t", model::IndexType::OstrelTile, std::nullopt, 12}},
                  model::Ttl::OneAndHalfYears)),
              R"({"layerType":"index","indexProperties":{"indexDefinitions":[)"
              R"({"duration":60000,"name":"w","type":"TimeWindow"},{"zoomLevel":12,"name":"t","type":"OstrelTile"}],)"
              R"("ttl":"1.5.years"}})");
    // A default object store layer still prints a ttl, as the word "unlimited".
    EXPECT_EQ(keysOf(model::ObjectStoreLayerType{}),
              R"({"layerType":"objectstore","objectStoreProperties":{"ttl":"unlimited"}})");
    // The searchable properties keep their order, b before a, unlike the coverage areas. The 3
    // given alongside them does not reach the output.
    EXPECT_EQ(
        keysOf(model::InteractiveMapLayerType{model::InteractiveMapProperties{std::vector<std::string>{"b", "a"}, 3}}),
        R"({"layerType":"interactivemap","interactiveMapProperties":{"searchableProperties":["b","a"]}})");
    EXPECT_EQ(keysOf(model::InteractiveMapLayerType{}), R"({"layerType":"interactivemap"})");
    // The lower-case form comes from this helper alone; the index definitions above print the type
    // as TimeWindow.
    EXPECT_EQ(CatalogSerializer::indexTypeText("TimeWindow"), "timewindow");
}

TEST(CatalogSerializerTest, StreamThroughputsSaturateAndNotANumberIsZero) {
    // Converting a double that does not fit into an integer is undefined behaviour in C++, so both
    // cases need explicit handling before the cast: 1e300 is held at the int64 maximum and NaN
    // becomes 0.
    const auto stream = CatalogSerializer::serializeStreamProperties(
        model::StreamProperties(1e300, std::numeric_limits<double>::quiet_NaN(), 1));
    EXPECT_EQ(stream.at("dataIn"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(stream.at("dataOut"), 0);
}

TEST(SubscriptionSerializerTest, SubscriptionObjectInHashOrder) {
    model::SubscriptionConfiguration subscription{
        .subscriptionName = "sub",
        .subscriptionZri = zri::ZRI::fromString("zri:ostrel:data::org:sub"),
        .sourceCatalog = zri::ZRI::fromString("zri:ostrel:data::org:src"),
        .sourceLayer = "a",
        .destinationCatalog = zri::ZRI::fromString("zri:ostrel:data::org:dst"),
        .interactiveMapSubscription = {model::InteractiveMapSubscriptionType::PER_FEATURE}};
    subscription.destinationLayer = "b";
    subscription.owner = model::Owner{{"org"}, {"me"}};
    subscription.version = 2;
    subscription.created = at(APRIL_5);
    // Adding 52 seconds to 06:07:08 gives 06:08:00, so this time too is printed without seconds.
    subscription.updated = at(APRIL_5 + 52);
    subscription.status = {"active", std::nullopt};

    // With no description the key is absent, which leaves twelve keys; the unset status message is
    // dropped in the same way.
    const auto without = SubscriptionSerializer::serializeSubscription(subscription);
    EXPECT_EQ(base::json::keys(without), (Keys{"owner", "interactiveMapSubscription", "sourceLayer",
                                               "destinationCatalog", "created", "subscriptionName", "destinationLayer",
                                               "subscriptionZri", "sourceCatalog", "updated", "version", "status"}));
    EXPECT_EQ(base::json::writeCompact(without.at("status")), R"({"state":"active"})");
    EXPECT_EQ(base::json::writeCompact(without.at("interactiveMapSubscription")), R"({"type":"perFeature"})");
    EXPECT_EQ(without.at("updated"), "2023-04-05T06:08Z");

    // The description is the thirteenth top-level key and reorders the rest, as with the layer
    // above. The message is nested in status, so it does not count toward the top level.
    subscription.description = "about";
    subscription.status.message = "fine";
    const auto with = SubscriptionSerializer::serializeSubscription(subscription);
    EXPECT_EQ(base::json::keys(with), (Keys{"owner", "destinationCatalog", "created", "destinationLayer", "description",
                                            "version", "interactiveMapSubscription", "sourceLayer", "subscriptionName",
                                            "subscriptionZri", "sourceCatalog", "updated", "status"}));
    EXPECT_EQ(base::json::writeCompact(with.at("status")), R"({"state":"active","message":"fine"})");

    // An empty list still gives an object with an items array, and the same subscription passed
    // twice is listed twice.
    EXPECT_EQ(base::json::writeCompact(SubscriptionSerializer::serializeSubscriptions({})), R"({"items":[]})");
    EXPECT_EQ(
        SubscriptionSerializer::serializeSubscriptions({subscription, subscription}).at("items").as_array().size(), 2u);
}

TEST(SubscriptionTypeTest, WordsAndTypes) {
    const auto& values = SubscriptionType::values();
    // ASSERT stops the test here if the size is wrong, since the indexed reads below would
    // otherwise run past the end.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].value(), "transaction");
    EXPECT_EQ(values[0].type(), model::InteractiveMapSubscriptionType::PER_TRANSACTION);
    EXPECT_EQ(values[1].value(), "feature");
    EXPECT_EQ(values[2].type().type, "contentChange");
    // Lookup ignores case but needs the whole word: "CHANGE" is found, while "changes" below is
    // not.
    EXPECT_EQ(SubscriptionType::fromString("CHANGE"), SubscriptionType::CONTENT_CHANGE);
    EXPECT_EQ(SubscriptionType::fromString("Feature"), SubscriptionType::PER_FEATURE);
    // FAIL is reached only if the lookup returns normally. Catching by hand gives access to the
    // message, and an exception of another type escapes the handler and is reported by GoogleTest
    // as a failure.
    try {
        SubscriptionType::fromString("changes");
        FAIL() << "no failure";
    } catch (const model::NoSuchElementException& e) {
        EXPECT_STREQ(e.what(), "No value present");
    }
    using ostrel::platform::cli::enums::AutomaticVersionDeletionProperties;
    EXPECT_EQ(toString(AutomaticVersionDeletionProperties::NUMBER_OF_VERSIONS_TO_KEEP), "numberOfVersionsToKeep");
    EXPECT_EQ(toString(AutomaticVersionDeletionProperties::TTL_DAYS), "ttlDays");
}
