/*
 * Checks how a layer's type and volume choose the alternative held by the variants that forRead
 * and forWrite return, and how layer and catalog settings show up in it. Three layers share one
 * catalog: a versioned one expected to be durable, an object store one, and a versioned one moved
 * to the volatile volume. Reading needs the ZRI and the layer, while writing takes the catalog as
 * well.
 */
#include <gtest/gtest.h>

#include "platform/data/client/blobstore/VolumeConfiguration.h"
#include "platform/data/client/model/ModelTestSupport.h"

namespace ostrel::platform::data::client::blobstore {
namespace {

using namespace model;
using model::testing::catalogZri;
using model::testing::readCatalog;
using model::testing::readLayer;

TEST(VolumeConfigurationTest, ForReadAndForWrite) {
    const auto zri = catalogZri();
    auto versioned = readLayer("v", VersionedLayerType{});
    versioned.contentEncoding = ContentEncoding::gzip;
    versioned.digest = DigestAlgorithm::SHA256;
    auto objects = readLayer("o", ObjectStoreLayerType{});
    objects.contentEncoding = ContentEncoding::gzip;
    // Like `versioned` this is a versioned layer, so the volume set next must be what selects the
    // volatile alternatives.
    auto volatileLayer = readLayer("x", VersionedLayerType{});
    volatileLayer.volume = Volumes::Volatile();
    auto catalog = readCatalog({versioned, objects, volatileLayer});
    catalog.replication.regions = {{"eu", std::nullopt}, {"us", std::nullopt}};

    auto read = VolumeConfiguration::forRead(zri, versioned);
    ASSERT_TRUE(std::holds_alternative<DurableReadVolumeConfiguration>(read));
    EXPECT_TRUE(std::get<DurableReadVolumeConfiguration>(read).useCompression);
    auto write = VolumeConfiguration::forWrite(zri, versioned, catalog);
    ASSERT_TRUE(std::holds_alternative<durable::DurableWriteVolumeConfiguration>(write));
    const auto& d = std::get<durable::DurableWriteVolumeConfiguration>(write);
    EXPECT_EQ(d.catalogId, "demo");
    EXPECT_EQ(d.contentType, "application/x-protobuf");
    // The enum value SHA256 set on the layer comes out as the text "SHA-256".
    EXPECT_EQ(d.digest, "SHA-256");
    EXPECT_EQ(d.crc, "CRC-32C");
    // The count comes from the two replication regions set on the catalog, not from the layer.
    EXPECT_EQ(d.regions.size(), 2u);

    EXPECT_TRUE(std::holds_alternative<objectstore::ObjectStoreReadVolumeConfiguration>(
        VolumeConfiguration::forRead(zri, objects)));
    EXPECT_TRUE(std::holds_alternative<objectstore::ObjectStoreWriteVolumeConfiguration>(
        VolumeConfiguration::forWrite(zri, objects, catalog)));
    EXPECT_TRUE(std::holds_alternative<volatil::VolatileReadVolumeConfiguration>(
        VolumeConfiguration::forRead(zri, volatileLayer)));
    auto v = VolumeConfiguration::forWrite(zri, volatileLayer, catalog);
    ASSERT_TRUE(std::holds_alternative<volatil::VolatileWriteVolumeConfiguration>(v));
    // Unlike the other two, this layer gets no gzip content encoding above.
    EXPECT_FALSE(std::get<volatil::VolatileWriteVolumeConfiguration>(v).useCompression);
}

}  // namespace
}  // namespace ostrel::platform::data::client::blobstore
