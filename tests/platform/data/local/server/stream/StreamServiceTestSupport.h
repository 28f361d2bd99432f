/*
 * Runs the stream API on a local service for tests that talk to it over HTTP. While the service is
 * being constructed, its configuration callback writes the catalog database into the configured
 * folder. Tests then reach the API through client() or url(), and put messages in with store,
 * which bypasses the API and works on the database itself.
 */
#pragma once

#include <httplib.h>

#include <boost/json.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/stream/StreamApi.h"
#include "platform/data/local/dataservice/server/stream/StreamApiServlet.h"
#include "platform/data/local/server/ServerTestSupport.h"
#include "platform/data/local/server/stream/StreamCoreTestSupport.h"

namespace ostrel::platform::data::local::streamtest {

// The stream API on a local service whose catalog "cat" has the stream layers "str", "other" and "str-g" and the
// versioned layer "ver".
class StreamService {
public:
    // A null `adjust` is allowed and leaves the configuration as the local service made it.
    explicit StreamService(const std::function<void(dataservice::server::LocalDataServiceConfig&)>& adjust = nullptr)
        : service_({dataservice::server::stream::StreamApiServlet::api()}, {},
                   [&](dataservice::server::LocalDataServiceConfig& config) {
                       // The test's changes come first, so that the catalog is written to the
                       // folder the service will really use, even if `adjust` replaced it.
                       if (adjust) adjust(config);
                       writeCatalog(config.localDirectory);
                   }) {}

    httplib::Client client() { return service_.client(); }
    int port() { return service_.service().port(); }
    // Has no slash at the end; callers append paths that begin with one.
    std::string url() { return "http://127.0.0.1:" + std::to_string(port()); }
    servertest::LocalService& local() { return service_; }

    // Stores `count` messages of topic partition `topicPartition` in `layer` through a connection of the test's
    // own; gives their offsets.
    std::vector<std::int64_t> store(const std::string& layer, std::int32_t topicPartition, int count) {
        auto catalog = service_.openCatalog("cat");
        ds::stream::StreamApi stream(*catalog);
        // The qualification is needed: a plain store would find this member function, which hides
        // the free one.
        auto offsets = streamtest::store(stream, layer, topicPartition, count);
        catalog->close();
        return offsets;
    }

private:
    static void writeCatalog(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        // The file name, the id in the catalog's configuration and the name passed to openCatalog
        // all have to be "cat".
        auto catalog = ds::CatalogDatabase::apply(engine::ProfileConfig::apply(
            engine::Engine::SQLite, engine::FileEngineConfig{(folder / "cat.db").generic_string(), true}));
        std::vector<Config::Layer> layers;
        // Subscription prefixes join their parts with hyphens, so layer "str" with group "g-x" and
        // layer "str-g" with group "x" both give "subscription-cat-str-g-x". Having both layers
        // lets tests meet that case.
        for (const auto& [id, type] :
             std::vector<std::pair<std::string, Config::LayerType>>{{"str", Config::LayerType::Stream},
                                                                    {"other", Config::LayerType::Stream},
                                                                    {"str-g", Config::LayerType::Stream},
                                                                    {"ver", Config::LayerType::Versioned}}) {
            Config::LayerFields fields;
            fields.id = id;
            fields.name = id;
            fields.contentType = "application/octet-stream";
            fields.layerType = type;
            layers.emplace_back(fields);
        }
        ds::config::ConfigApi(*catalog).initializeConfiguration(Config::CatalogInfo{"cat", "s", "d", std::nullopt},
                                                                layers);
        // Ends this connection before the service and the tests open the file with their own.
        catalog->close();
    }

    servertest::LocalService service_;
};

// Ends with a slash, ready for a catalog id. Being inline, it is one object however many test
// sources include this header.
inline const std::string STREAM = "/stream/v2/catalogs/";

// The "error" text of an error body, or "null".
using servertest::errorOf;

}  // namespace ostrel::platform::data::local::streamtest
