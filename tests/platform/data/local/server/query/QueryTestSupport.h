#pragma once

#include <httplib.h>

#include <boost/json.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/server/query/QueryApiServlet.h"
#include "platform/data/local/server/ServerTestSupport.h"

namespace ostrel::platform::data::local::querytest {

using dataservice::db::model::Config;
using dataservice::db::model::Metadata;

// The time stamp of the volatile partitions, in milliseconds since 1970-01-01 UTC.
constexpr std::int64_t VolatileTime = 1'700'000'000'000;

// The query API on a local service whose catalog "cat1" holds:
//   "tiles"  versioned, quad tiles: version 0 writes the level-0 tile "1", the tile "4", its children 16 and 17, its
//            grandchildren 64 and 79, the unrelated tile "5" and "016" (a name with a leading zero); version 1
//            rewrites 16 and deletes 64;
//   "vtiles" volatile, quad tiles: "1", "4", "16" and "64" with their handles;
//   "gen"    versioned, generic partitions "a" and "b" in version 0; "plain" versioned without a partitioning;
//   "str"    a stream layer with quad tiles.
class QueryService {
public:
    QueryService()
        : service_({dataservice::server::query::QueryApiServlet::api()}, {},
                   [](dataservice::server::LocalDataServiceConfig& config) { writeCatalog(config.localDirectory); }) {}

    httplib::Client client() { return service_.client(); }
    std::string url() { return "http://127.0.0.1:" + std::to_string(service_.service().port()); }

private:
    static Metadata::Partition written(const std::string& layer, const std::string& id, std::int64_t version) {
        return Metadata::Partition(layer, id, version, layer + "-" + id + "-v" + std::to_string(version));
    }

    static void writeCatalog(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        auto catalog = dataservice::db::CatalogDatabase::apply(common::db::engine::ProfileConfig::apply(
            common::db::engine::Engine::SQLite,
            common::db::engine::FileEngineConfig{(folder / "cat1.db").generic_string(), true}));
        struct LayerRow {
            std::string id;
            Config::LayerType type;
            std::optional<Config::Partitioning> partitioning;
        };
        const std::vector<LayerRow> rows = {{"tiles", Config::LayerType::Versioned, Config::Partitioning::OstrelTile},
                                            {"vtiles", Config::LayerType::Volatile, Config::Partitioning::OstrelTile},
                                            {"gen", Config::LayerType::Versioned, Config::Partitioning::Generic},
                                            {"plain", Config::LayerType::Versioned, std::nullopt},
                                            {"str", Config::LayerType::Stream, Config::Partitioning::OstrelTile}};
        std::vector<Config::Layer> layers;
        for (const auto& row : rows) {
            Config::LayerFields fields;
            fields.id = row.id;
            fields.name = row.id;
            fields.contentType = "application/octet-stream";
            fields.layerType = row.type;
            fields.partitioning = row.partitioning;
            layers.emplace_back(fields);
        }
        dataservice::db::config::ConfigApi(*catalog).initializeConfiguration(
            Config::CatalogInfo{"cat1", "s", "d", std::nullopt}, layers);

        dataservice::db::metadata::MetadataApi metadata(*catalog);
        const auto publish = [&](const std::vector<Metadata::Partition>& partitions) {
            const auto token = metadata.initPublication({"tiles", "gen"}, {});
            metadata.updatePublication(token, partitions);
            metadata.submitPublication(token);
        };
        std::vector<Metadata::Partition> first;
        for (const std::string id : {"1", "4", "17", "79", "5", "016"}) first.push_back(written("tiles", id, 0));
        first.emplace_back("tiles", "16", 0, "tiles-16-v0", "0a0b", "cafe", 100, 40);
        first.emplace_back("tiles", "64", 0, "tiles-64-v0");
        first.push_back(written("gen", "a", 0));
        first.push_back(written("gen", "b", 0));
        publish(first);
        publish({written("tiles", "16", 1), Metadata::Partition("tiles", "64", 1)});

        std::vector<Metadata::Partition> volatiles;
        for (const std::string id : {"1", "4", "16", "64"}) {
            volatiles.emplace_back("vtiles", id, -1, "vtiles-" + id, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt, Metadata::fromMillis(VolatileTime));
        }
        metadata.updateVolatilePartitions(volatiles);
        catalog->close();
    }

    servertest::LocalService service_;
};

inline const std::string QUERY = "/query/v1/catalogs/cat1/layers/";

// The "error" text of an error body.
using servertest::errorOf;

}  // namespace ostrel::platform::data::local::querytest
