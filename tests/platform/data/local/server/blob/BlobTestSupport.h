#pragma once

#include <httplib.h>

#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"
#include "platform/data/local/server/ServerTestSupport.h"

namespace ostrel::platform::data::local::blobtest {

using dataservice::db::model::Config;

// The blob API on a local service whose catalog "cat1" has a layer of every type ("ver", "idx", "str", "vol",
// "obj") and a versioned layer "gz" of gzip-encoded JSON.
class BlobService {
public:
    explicit BlobService(
        std::vector<dataservice::server::LocalApi> apis = {dataservice::server::blob::BlobApiServlet::api()},
        const std::function<void(dataservice::server::LocalDataServiceConfig&)>& adjust = nullptr)
        : service_(std::move(apis), {}, [&](dataservice::server::LocalDataServiceConfig& config) {
              if (adjust) adjust(config);
              writeCatalog(config.localDirectory);
          }) {}

    httplib::Client client() { return service_.client(); }
    int port() { return service_.service().port(); }
    std::string url() { return "http://127.0.0.1:" + std::to_string(port()); }
    servertest::LocalService& local() { return service_; }

private:
    // Written before the service starts, so that the service finds the catalog with its layers.
    static void writeCatalog(const std::filesystem::path& folder) {
        std::vector<Config::Layer> layers;
        const std::vector<std::pair<std::string, Config::LayerType>> types = {
            {"ver", Config::LayerType::Versioned},   {"idx", Config::LayerType::Index},
            {"str", Config::LayerType::Stream},      {"vol", Config::LayerType::Volatile},
            {"obj", Config::LayerType::Objectstore}, {"gz", Config::LayerType::Versioned}};
        for (const auto& [id, type] : types) {
            Config::LayerFields fields;
            fields.id = id;
            fields.name = id;
            fields.contentType = id == "gz" ? "application/json" : "application/octet-stream";
            if (id == "gz") fields.contentEncoding = "gzip";
            fields.layerType = type;
            layers.emplace_back(fields);
        }
        servertest::writeCatalogFile(folder, "cat1", layers);
    }

    servertest::LocalService service_;
};

inline const std::string BLOBS = "/blobstore/v1/catalogs/cat1/layers/";

inline boost::json::value json(const httplib::Result& answer) {
    return boost::json::parse(answer->body);
}

// The "error" text of an error body, or "null".
using servertest::errorOf;

}  // namespace ostrel::platform::data::local::blobtest
