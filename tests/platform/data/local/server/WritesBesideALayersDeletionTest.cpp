// A write that checked its layer before the layer's deletion committed, and stores its rows after it, is answered as
// a write checked after the deletion: 404 "Layer not found".

#include <gtest/gtest.h>
#include <httplib.h>

#include <boost/json.hpp>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
#include "platform/data/local/dataservice/server/ingest/IngestApiServlet.h"
#include "platform/data/local/dataservice/server/publish/PublishApiServlet.h"
#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApiServlet.h"
#include "platform/data/local/server/BuiltStore.h"
#include "platform/data/local/server/HeldWrite.h"
#include "platform/data/local/server/ServerTestSupport.h"
#include "support/Polling.h"

namespace writes_beside_a_layers_deletion_test {

namespace {

using namespace ostrel::platform::data::local;
using dataservice::db::CatalogDatabase;
using Type = dataservice::db::model::Config::LayerType;

const std::string OBJECTS = "/blobstore/v2/catalogs/cat/layers/obj";
const std::string BLOBS = "/blobstore/v1/catalogs/cat/layers/ver/data/";

// The APIs that write rows naming a layer, over the catalog file "cat" with an object-store layer "obj", a versioned
// layer "ver", a volatile layer "vol" and a stream layer "str"; with the service's own database of the catalog.
class LayersServed {
public:
    LayersServed()
        : service_(
              {dataservice::server::blob::v2::ByKeyApiServlet::api(), dataservice::server::blob::BlobApiServlet::api(),
               dataservice::server::volatileblob::VolatileBlobApiServlet::api(),
               dataservice::server::ingest::IngestApiServlet::api(),
               dataservice::server::publish::PublishApiServlet::api()},
              {},
              [](servertest::LocalService::Config& config) {
                  servertest::writeCatalogFile(
                      config.localDirectory, "cat",
                      {servertest::octetLayer("obj", Type::Objectstore), servertest::octetLayer("ver", Type::Versioned),
                       servertest::octetLayer("vol", Type::Volatile), servertest::octetLayer("str", Type::Stream)});
              },
              built_.builder()),
          catalog_(built_.get()->apply("cat")) {}

    httplib::Client client() { return service_.client(); }
    CatalogDatabase& catalog() { return *catalog_; }

private:
    servertest::BuiltStore built_;
    servertest::LocalService service_;
    std::shared_ptr<CatalogDatabase> catalog_;
};

std::string textAt(const httplib::Result& answer,
                   const std::function<const boost::json::value&(const boost::json::value&)>& member) {
    if (!answer || answer->status != 200) throw std::runtime_error("the preparation was refused");
    return std::string(member(boost::json::parse(answer->body)).as_string());
}

// A write of a layer: what it needs made first (before the layer's deletion is held), giving the path it writes
// to, and the request itself.
struct RacingWrite {
    std::string name;
    std::string layer;
    std::function<std::string(httplib::Client&)> prepare;
    std::function<httplib::Result(httplib::Client&, const std::string& path)> send;
};

// A multipart upload of an object by key, started; the path of its completion.
std::string objectUpload(httplib::Client& client) {
    const auto token = textAt(
        client.Post(OBJECTS + "/keys/k", R"({"contentType":"text/plain"})", "application/json"),
        [](const auto& json) -> const auto& { return json.at("multipartToken"); });
    return OBJECTS + "/keysMultipart/" + token;
}

// A multipart upload of a durable blob, started; the path of its completion.
std::string blobUpload(httplib::Client& client) {
    const auto status = textAt(
        client.Post(BLOBS + "m/multiparts", "{}", "application/json"),
        [](const auto& json) -> const auto& { return json.at("links").at("status").at("href"); });
    return BLOBS + "m/multiparts/" + status.substr(status.rfind('/') + 1);
}

// An upload started by `start`, with its part 1 sent; the path of its completion.
std::function<std::string(httplib::Client&)> withPart(std::string (*start)(httplib::Client&)) {
    return [start](httplib::Client& client) {
        const auto path = start(client);
        if (client.Post(path + "/parts?partNumber=1", "part", "application/octet-stream")->status != 200) {
            throw std::runtime_error("the part was refused");
        }
        return path;
    };
}

httplib::Result postJson(httplib::Client& client, const std::string& path, const std::string& body) {
    return client.Post(path, body, "application/json");
}

const std::vector<RacingWrite>& racingWrites() {
    const auto none = [](httplib::Client&) { return std::string(); };
    static const std::vector<RacingWrite> writes = {
        {"an object's PUT by key", "obj", none,
         [](httplib::Client& client, const std::string&) {
             return client.Put(OBJECTS + "/keys/k", "x", "text/plain");
         }},
        {"a part of an object's multipart upload", "obj", objectUpload,
         [](httplib::Client& client, const std::string& path) {
             return client.Post(path + "/parts?partNumber=1", "part", "application/octet-stream");
         }},
        {"the completion of an object's multipart upload", "obj", withPart(objectUpload),
         [](httplib::Client& client, const std::string& path) { return client.Put(path, "{}", "application/json"); }},
        {"a PUT of a durable blob beyond one piece", "ver", none,
         [](httplib::Client& client, const std::string&) {
             return client.Put(BLOBS + "h", std::string(dataservice::db::blob::PieceBytes + 5, 'b'),
                               "application/octet-stream");
         }},
        {"the completion of a durable blob's multipart upload", "ver", withPart(blobUpload),
         [](httplib::Client& client, const std::string& path) { return client.Put(path, "{}", "application/json"); }},
        {"a PUT of a volatile blob", "vol", none,
         [](httplib::Client& client, const std::string&) {
             return client.Put("/volatile-blob/v1/catalogs/cat/layers/vol/data/h", "v", "application/octet-stream");
         }},
        {"an ingest of stream partitions", "str", none,
         [](httplib::Client& client, const std::string&) {
             return postJson(client, "/ingest/v1/catalogs/cat/layers/str/partitions",
                             R"({"partitions":[{"partition":"a","data":"aGk="}]})");
         }},
        {"an upload of a publication's partitions", "ver",
         [](httplib::Client& client) {
             if (client.Put(BLOBS + "h1", "abc", "application/octet-stream")->status != 200) {
                 throw std::runtime_error("the blob was refused");
             }
             const auto id = textAt(
                 postJson(client, "/publish/v2/catalogs/cat/publications", R"({"layerIds":["ver"]})"),
                 [](const auto& json) -> const auto& { return json.at("id"); });
             return "/publish/v2/catalogs/cat/layers/ver/publications/" + id + "/partitions";
         },
         [](httplib::Client& client, const std::string& path) {
             return postJson(client, path, R"({"partitions":[{"partition":"p1","dataHandle":"h1","dataSize":3}]})");
         }},
    };
    return writes;
}

// Each write checks its layer while the layer's deletion is held inside its transaction (so that the check finds the
// layer), then waits for its turn to write; the deletion commits, and the write, which can no longer store rows
// naming the layer, is answered with the same 404 as an object's PUT into the layer made after the deletion.
TEST(WritesBesideALayersDeletion, AWriteCheckedBeforeItsLayersDeletionCommittedIsAnsweredLayerNotFound) {
    for (const auto& write : racingWrites()) {
        SCOPED_TRACE(write.name);
        LayersServed served;
        auto client = served.client();
        const auto path = write.prepare(client);
        // The service deletes an object-store layer with its foreign keys unchecked, as its parts outlive the row.
        servertest::HeldWrite held(
            served.catalog(),
            [&](CatalogDatabase& catalog) { dataservice::db::config::ConfigApi(catalog).deleteLayer(write.layer); },
            write.layer == "obj");
        ASSERT_TRUE(held.inside());
        auto racing = std::async(std::launch::async, [&] {
            auto own = served.client();
            return write.send(own, path);
        });
        EXPECT_TRUE(support::pollUntil([&] { return served.catalog().db().queuedWriters() > 0; }))
            << "the write did not come to wait for its turn";
        ASSERT_EQ(held.letGo(), "");
        const auto answer = racing.get();
        const auto after =
            client.Put("/blobstore/v2/catalogs/cat/layers/" + write.layer + "/keys/k", "x", "text/plain");
        ASSERT_TRUE(answer && after);
        EXPECT_EQ(after->status, 404);
        EXPECT_EQ(servertest::errorOf(after), "Layer not found: [" + write.layer + "]");
        EXPECT_EQ(answer->status, 404) << answer->body;
        EXPECT_EQ(answer->body, after->body);
    }
}

}  // namespace

}  // namespace writes_beside_a_layers_deletion_test
