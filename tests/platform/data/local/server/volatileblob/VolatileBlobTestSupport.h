/*
 * Starts a local service with the volatile-blob servlet over a small prepared catalog, shared by
 * the volatile-blob tests. The catalog file is written from within the configuration callback,
 * once the folder is known. Tests then reach the service over HTTP through client() or url(), or
 * read its database through catalog().
 */
#pragma once

#include <httplib.h>

#include <boost/json.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApiServlet.h"
#include "platform/data/local/server/ServerTestSupport.h"

namespace ostrel::platform::data::local::volatiletest {

using dataservice::db::model::Config;

// The volatile-blob API on a local service whose catalog "cat1" has the volatile layers "vol" (octet-stream) and
// "gz" (gzip-encoded JSON), and the layers "ver" (versioned) and "idx" (index).
class VolatileService {
public:
    // The adjust callback runs before the catalog is written, so a changed localDirectory is where
    // the file goes. It can also just note the folder, as a test that opens the file itself does.
    explicit VolatileService(const std::function<void(dataservice::server::LocalDataServiceConfig&)>& adjust = nullptr)
        : service_({dataservice::server::volatileblob::VolatileBlobApiServlet::api()}, {},
                   [&](dataservice::server::LocalDataServiceConfig& config) {
                       // Calling an empty std::function throws std::bad_function_call, and empty
                       // is the default.
                       if (adjust) adjust(config);
                       writeCatalog(config.localDirectory);
                   }) {}

    httplib::Client client() { return service_.client(); }
    // A connection of the test's own to the catalog.
    std::shared_ptr<dataservice::db::CatalogDatabase> catalog() { return service_.openCatalog("cat1"); }
    std::string url() { return "http://127.0.0.1:" + std::to_string(port()); }
    int port() { return service_.service().port(); }

private:
    // Static because it runs while service_ is still being constructed, when no member may be
    // relied on.
    static void writeCatalog(const std::filesystem::path& folder) {
        std::vector<Config::Layer> layers;
        const std::vector<std::pair<std::string, Config::LayerType>> types = {{"vol", Config::LayerType::Volatile},
                                                                              {"gz", Config::LayerType::Volatile},
                                                                              {"ver", Config::LayerType::Versioned},
                                                                              {"idx", Config::LayerType::Index}};
        for (const auto& [id, type] : types) {
            Config::LayerFields fields;
            fields.id = id;
            fields.name = id;
            fields.contentType = id == "gz" ? "application/json" : "application/octet-stream";
            // The other three layers keep the field's default, so "gz" alone has an encoding set.
            if (id == "gz") fields.contentEncoding = "gzip";
            fields.layerType = type;
            layers.emplace_back(fields);
        }
        servertest::writeCatalogFile(folder, "cat1", layers);
    }

    servertest::LocalService service_;
};

// Ends in a slash, so a test appends layer and handle directly, as in VOLATILE + "vol/data/h1".
inline const std::string VOLATILE = "/volatile-blob/v1/catalogs/cat1/layers/";

// The "error" text of an error body.
using servertest::errorOf;

}  // namespace ostrel::platform::data::local::volatiletest
