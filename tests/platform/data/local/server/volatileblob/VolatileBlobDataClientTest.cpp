/*
 * Runs the data client's volatile-blob service against a real local server, to show that both
 * sides agree on paths, bodies and errors. The fixture points the client's API lookup at the local
 * service, and the tests then go through putBlob, getBlob and deleteBlob, waiting on each result
 * with await. A last look with a plain HTTP client confirms a delete on the server itself.
 */
#include <gtest/gtest.h>

#include "VolatileBlobTestSupport.h"
#include "base/runtime/Stages.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/service/blobstore/VolatileBlobstoreService.h"
#include "platform/data/local/server/LocalClientFixture.h"

namespace {

using namespace ostrel::platform::data::client::testing;
using namespace ostrel::platform::data::client::service::blobstore;
namespace local = ostrel::platform::data::local;

// The data client's volatile-blob service, unchanged, against the local volatile-blob API: the looked-up base
// address of the catalog's volatile-blob API is the local service's.
struct LocalVolatileClientTest : local::servertest::LocalClientFixture {
    // The member shares its name with the namespace alias. Lookup before "::" ignores variables,
    // so local::volatiletest still names the namespace inside the tests. As a member it is
    // constructed before SetUp runs, which needs its port.
    local::volatiletest::VolatileService local;
    std::shared_ptr<DefaultVolatileBlobstoreService> service;

    void SetUp() override {
        LocalClientFixture::SetUp();
        lookupAt("volatile-blob", "v1", local.url() + "/volatile-blob/v1/catalogs/cat1");
        service = std::make_shared<DefaultVolatileBlobstoreService>(catalog, settings(), sharedHandler(), ctx);
    }

    void TearDown() override {
        // Teardown mirrors SetUp: this reference to the client service is dropped before the base
        // fixture takes its own state down.
        service.reset();
        LocalClientFixture::TearDown();
    }

    // Compression happens as readAll pulls from the source, which is fed the text as a single
    // chunk.
    static std::string gzipped(const std::string& text) {
        base::runtime::ZlibSource zip(std::make_unique<base::runtime::MemorySource>(
                                          std::vector<base::runtime::Chunk>{base::runtime::toChunk(text)}),
                                      base::runtime::ZlibSource::Mode::Compress, base::runtime::ZlibFormat::Gzip);
        return base::runtime::toString(base::runtime::readAll(zip));
    }

    std::string read(const std::string& layer, const std::string& handle) {
        auto entity = await(service->getBlob("cat1", layer, handle));
        return base::runtime::toString(entity.body->readAll());
    }
};

TEST_F(LocalVolatileClientTest, PutReplaceGetDelete) {
    await(service->putBlob("cat1", "vol", "h1", "first", "application/octet-stream", std::nullopt));
    await(service->putBlob("cat1", "vol", "h1", "0123456789", "application/octet-stream", std::nullopt));
    EXPECT_EQ(read("vol", "h1"), "0123456789");
    // An encoded blob travels as it was encoded.
    const auto encoded = gzipped("{\"a\":1}");
    await(service->putBlob("cat1", "gz", "h1", encoded, "application/json", std::string("gzip")));
    // The comparison is on the compressed bytes, so it fails if either side decodes the blob on
    // the way.
    EXPECT_EQ(read("gz", "h1"), encoded);

    await(service->deleteBlob("cat1", "vol", "h1"));
    EXPECT_THROW(read("vol", "h1"), ostrel::platform::data::client::NotFoundException);
    EXPECT_EQ(read("gz", "h1"), encoded);
    EXPECT_EQ(local.client().Head(local::volatiletest::VOLATILE + "vol/data/h1")->status, 404);
}

TEST_F(LocalVolatileClientTest, WrongLayerTypeReachesTheCaller) {
    try {
        await(service->putBlob("cat1", "ver", "h1", "x", "application/octet-stream", std::nullopt));
        // FAIL returns from the test and does not throw, so the handler below sees just the
        // client's own exception. EXPECT_THROW alone would not give access to the message.
        FAIL() << "a versioned layer took a volatile blob";
    } catch (const ostrel::platform::data::client::DataClientException& refused) {
        EXPECT_NE(std::string(refused.what()).find("Invalid layer type [versioned]"), std::string::npos)
            << refused.what();
    }
}

}  // namespace
