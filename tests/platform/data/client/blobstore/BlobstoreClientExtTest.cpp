/*
 * Checks how the blob store settings object is built and which volume classes it hands out. The
 * first test parses configuration text directly to try the bounds of the upload settings. The
 * registry tests go through get(runtime) instead, where the values come from overrides that the
 * fixture sets through a static call before the test body and clears afterwards. They show that
 * one runtime shares one instance, and that a layer's volume and type together decide the read and
 * write classes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "base/runtime/Runtime.h"
#include "base/sys/Platform.h"
#include "platform/data/client/blobstore/BlobstoreClientExt.h"
#include "platform/data/client/blobstore/durable/DurableReadVolume.h"
#include "platform/data/client/blobstore/durable/index/IndexWriteVolume.h"
#include "platform/data/client/model/ModelTestSupport.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace ostrel::platform::data::client::blobstore {
namespace {

using namespace model;

// Each row is either accepted or refused with an exact message. The accepted rows sit on the
// limits: a buffer of 5 MiB, a threshold of 0 or 96 MiB, and a parallelism of 1 or 100. 5242881 is
// 5 x 1048576 + 1, so it passes the minimum and fails only as a multiple; 1048577 is 1 MiB + 1 in
// the same way.
TEST(BlobstoreClientExtTest, SettingBoundsAndMessages) {
    struct Case {
        std::string buffer, threshold, parallelism;
        std::string failure;  // empty: accepted
    };
    const std::vector<Case> cases{
        {"10 MiB", "30 MiB", "2", ""},
        {"5 MiB", "0", "1", ""},
        {"5 MiB", "96 MiB", "100", ""},
        {"4 MiB", "30 MiB", "2", "upload-buffer-size size cannot be less than 5 MiBs"},
        {"5242881", "30 MiB", "2", "upload-buffer-size can only be multiple of 1 MiBs"},
        {"10 MiB", "97 MiB", "2", "use-multi-part-upload-from size cannot be more than 96 MiBs"},
        {"10 MiB", "1048577", "2", "use-multi-part-upload-from can only be multiple of 1 MiBs"},
        {"10 MiB", "30 MiB", "0", "multi-part-upload-parallelism size must be between 1 and 100"},
        {"10 MiB", "30 MiB", "101", "multi-part-upload-parallelism size must be between 1 and 100"},
    };
    base::runtime::Runtime runtime{base::runtime::RuntimeOptions{"qev-test", nullptr, 1}};
    auto ctx = ClientExecutionContext::apply(runtime);
    for (const auto& c : cases) {
        // The sizes are put into the text unquoted. The three closing braces end the pool, the
        // executor and the blobstore block, so retry-policy stands beside blobstore at the top
        // level.
        auto config =
            base::config::Config::parseString(
                "blobstore { upload-buffer-size = " + c.buffer + ", use-multi-part-upload-from = " + c.threshold +
                ", multi-part-upload-parallelism = " + c.parallelism +
                ",\n blob-access.type = inline-access, idle-timeout = 15s\n"
                "request-executor { implementation = \"com.ostrel.platform.data.client.http.StdRequestExecutor\"\n"
                "max-redirects = 5\nhost-connection-pool { max-connections = 4, max-open-requests = 4 } } }\n"
                "retry-policy.type = fail-fast\n")
                .resolve();
        try {
            BlobstoreClientExt ext(config, ctx);
            EXPECT_TRUE(ext.blobstoreRequestResponseHandler());
            // Reached only when the constructor did not throw, so a row that expects a failure is
            // reported here. An accepted row that does throw fails in the handler, because its
            // expected text is then only the bare prefix.
            EXPECT_TRUE(c.failure.empty()) << c.buffer << "/" << c.threshold << "/" << c.parallelism;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "requirement failed: " + c.failure);
        }
    }
    // Calls the check by itself: a threshold below zero is refused, while 0 was accepted above.
    EXPECT_THROW(BlobstoreClientExt::checkUseMultiPartUploadFrom(-1), std::invalid_argument);
    runtime.terminate(std::chrono::seconds(5));
}

// The runtime's one instance, made from the run's configuration, and the volumes it chooses per layer.
struct BlobstoreClientRegistryTest : ::testing::Test {
    // The directory must be declared before the variable that holds its path, and both before the
    // runtime, so that the changed home is in place when the runtime is made.
    qev::test::TempDir home;  // no default credentials file
    qev::test::ScopedEnv homeVariable{base::sys::HOME_VARIABLE, home.path().string()};
    base::runtime::Runtime runtime{base::runtime::RuntimeOptions{"qev-test", nullptr, 2}};

    // Runs before the test body, so the overrides are in place at the first get(runtime).
    BlobstoreClientRegistryTest() {
        base::config::ConfigOverrides overrides;
        overrides.setString("ostrel.platform.data-client.request-signer.credentials.ostrel-token", "from-the-run");
        overrides.setString("ostrel.platform.data-client.blobstore.multi-part-upload-parallelism", "7");
        DataClientSettingsExt::setConfigurationOverrides(overrides);
    }
    ~BlobstoreClientRegistryTest() override {
        // The overrides are not tied to this fixture's runtime, so they are emptied here to keep
        // them from reaching later tests.
        DataClientSettingsExt::setConfigurationOverrides({});
        runtime.terminate(std::chrono::seconds(5));
    }
};

TEST_F(BlobstoreClientRegistryTest, OneInstancePerRuntimeEvenWhenAskedAtOnce) {
    // The vector has its full size from the start and each thread writes only its own slot, so no
    // lock is needed. The slots are read after the joins.
    std::vector<std::shared_ptr<const BlobstoreClientExt>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([this, &seen, i] { seen[i] = BlobstoreClientExt::get(runtime); });
    }
    for (auto& t : threads) t.join();
    for (const auto& s : seen) EXPECT_EQ(s.get(), seen.front().get());
    // 7 is the fixture's override; the two sizes below are not overridden.
    EXPECT_EQ(seen.front()->multiPartUploadParallelism(), 7);
    EXPECT_EQ(seen.front()->bufferSize(), 10 * BlobstoreClientExt::MiB);
    EXPECT_EQ(seen.front()->useMultiPartUploadFrom(), 30 * BlobstoreClientExt::MiB);

    // Instances belong to a runtime: a second one gets its own, even under the same overrides.
    base::runtime::Runtime other{base::runtime::RuntimeOptions{"qev-other", nullptr, 1}};
    EXPECT_NE(BlobstoreClientExt::get(other).get(), seen.front().get());
    other.terminate(std::chrono::seconds(5));
}

TEST_F(BlobstoreClientRegistryTest, VolumesByVolumeKindAndLayerType) {
    auto ext = BlobstoreClientExt::get(runtime);
    const auto zri = model::testing::catalogZri();
    const auto settings = DataClientSettingsExt::get(runtime).defaultSettings();
    auto versioned = model::testing::readLayer("v", VersionedLayerType{});
    versioned.contentEncoding = ContentEncoding::gzip;
    versioned.digest = DigestAlgorithm::SHA256;
    auto index = model::testing::readLayer("i", IndexLayerType({IndexDefinition("n", IndexType::String)}));
    auto objects = model::testing::readLayer("o", ObjectStoreLayerType{});
    objects.contentEncoding = ContentEncoding::gzip;
    // This layer has the same type as the index layer and differs in its volume. Its row below
    // expects volatile classes, so the volume outweighs the layer type.
    auto volatileLayer = model::testing::readLayer("x", IndexLayerType({IndexDefinition("n", IndexType::String)}));
    volatileLayer.volume = Volumes::Volatile();
    const auto catalog = model::testing::readCatalog({versioned, index, objects, volatileLayer});

    struct Case {
        const Layer* layer;
        bool durableRead, objectRead, volatileRead;
        // The flags say which casts must succeed. An index layer sets two write flags, because its
        // write volume is also a DurableWriteVolume.
        bool durableWrite, indexWrite, objectWrite, volatileWrite;
    } cases[] = {
        {&versioned, true, false, false, true, false, false, false},
        {&index, true, false, false, true, true, false, false},
        {&objects, false, true, false, false, false, true, false},
        {&volatileLayer, false, false, true, false, false, false, true},
    };
    for (const auto& c : cases) {
        auto read = ext->readBlobstore(zri, *c.layer, settings);
        EXPECT_EQ(dynamic_cast<durable::DurableReadVolume*>(read.get()) != nullptr, c.durableRead) << c.layer->id;
        EXPECT_EQ(dynamic_cast<objectstore::ObjectStoreReadVolume*>(read.get()) != nullptr, c.objectRead);
        EXPECT_EQ(dynamic_cast<volatil::VolatileReadVolume*>(read.get()) != nullptr, c.volatileRead);
        auto write = ext->writeBlobstore(zri, *c.layer, settings, catalog);
        EXPECT_EQ(dynamic_cast<durable::DurableWriteVolume*>(write.get()) != nullptr, c.durableWrite) << c.layer->id;
        EXPECT_EQ(dynamic_cast<durable::index::IndexWriteVolume*>(write.get()) != nullptr, c.indexWrite);
        // Delete support goes with the index write volume: in these four rows no other write
        // volume offers it.
        EXPECT_EQ(dynamic_cast<DeleteSupport*>(write.get()) != nullptr, c.indexWrite);
        EXPECT_EQ(dynamic_cast<objectstore::ObjectStoreWriteVolume*>(write.get()) != nullptr, c.objectWrite);
        EXPECT_EQ(dynamic_cast<volatil::VolatileWriteVolume*>(write.get()) != nullptr, c.volatileWrite);
        // Every call makes a new volume.
        EXPECT_NE(ext->writeBlobstore(zri, *c.layer, settings, catalog).get(), write.get());
    }
    auto durableWrite = ext->writeBlobstore(zri, versioned, settings, catalog);
    // The layer's SHA256 setting reaches the volume under the name "SHA-256".
    EXPECT_EQ(durableWrite->digest(), std::optional<std::string>("SHA-256"));
    EXPECT_EQ(durableWrite->crc(), std::optional<std::string>("CRC-32C"));
    // A versioned layer cannot get a write volume without the catalog configuration; the call
    // throws instead of leaving values out.
    EXPECT_THROW(ext->writeBlobstore(zri, versioned, settings, std::nullopt), std::invalid_argument);
}

}  // namespace
}  // namespace ostrel::platform::data::client::blobstore
