/*
 * Writes a SQLite catalog with fixed metadata and runs a local service over it, so that tests can
 * query known versions, partitions and times over HTTP. The constructor hands the service a
 * callback that fills the configured local directory. The writer stores the layer configuration
 * first, then commits three publications in order and ends with two volatile partitions, all
 * through one store whose clock reads a local variable. Tests reach the result through a client, a
 * port or a URL, for as long as the owning object lives.
 */
#pragma once

#include <httplib.h>

#include <boost/json.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/server/metadata/MetadataApiServlet.h"
#include "platform/data/local/server/ServerTestSupport.h"

namespace ostrel::platform::data::local::metadatatest {

using dataservice::db::model::Config;
using Metadata = dataservice::db::model::Metadata;

// Millisecond times of the three committed versions of "mcat".
inline constexpr std::int64_t T0 = 1'700'000'000'000;
// The versions lie 1000 ms apart, so a time such as T0 + 500 falls strictly between versions 0 and
// 1.
inline constexpr std::int64_t T1 = T0 + 1000;
inline constexpr std::int64_t T2 = T0 + 2000;
// Stored time of the volatile partitions "a" (at T0) and "b" (at T2).
inline constexpr const char* Checksum = "0123456789abcdef";

// The metadata API on a local service over catalog "mcat" (layers "ver" and "two" versioned, "vol" volatile,
// "str" stream, "big" versioned with `bigPartitions` partitions in version 0) and the empty catalog "empty".
// Versions of "mcat":
//   0 (T0): ver/p1 h1 (checksum, crc, sizes), ver/p2 h2, big/*; depends directly on zri:local:data:::dep v 7
//   1 (T1): ver/p1 h1b, two/q1 hq
//   2 (T2): ver/p2 deleted
class MetadataService {
public:
    // With the default of 0, layer "big" is configured but holds no partitions. A list passed as
    // `apis` replaces the default one, so it has to name the metadata servlet again if the test
    // needs it.
    explicit MetadataService(
        int bigPartitions = 0,
        std::vector<dataservice::server::LocalApi> apis = {dataservice::server::metadata::MetadataApiServlet::api()})
        : service_(std::move(apis), {"empty"}, [&](dataservice::server::LocalDataServiceConfig& config) {
              // `bigPartitions` is captured by reference to a constructor parameter, so this
              // callback is valid only until the constructor returns.
              writeCatalog(config.localDirectory, bigPartitions);
          }) {}

    httplib::Client client() { return service_.client(); }
    int port() { return service_.service().port(); }
    std::string url() { return "http://127.0.0.1:" + std::to_string(port()); }

private:
    // Static because it runs while `service_` is still being initialized, when no member may be
    // used.
    static void writeCatalog(const std::filesystem::path& folder, int bigPartitions) {
        std::filesystem::create_directories(folder);
        auto catalog = dataservice::db::CatalogDatabase::apply(common::db::engine::ProfileConfig::apply(
            common::db::engine::Engine::SQLite,
            common::db::engine::FileEngineConfig{(folder / "mcat.db").generic_string(), true}));
        std::vector<Config::Layer> layers;
        const std::vector<std::pair<std::string, Config::LayerType>> types = {{"ver", Config::LayerType::Versioned},
                                                                              {"two", Config::LayerType::Versioned},
                                                                              {"vol", Config::LayerType::Volatile},
                                                                              {"str", Config::LayerType::Stream},
                                                                              {"big", Config::LayerType::Versioned}};
        for (const auto& [id, type] : types) {
            Config::LayerFields fields;
            fields.id = id;
            fields.name = id;
            fields.contentType = "application/octet-stream";
            fields.layerType = type;
            layers.emplace_back(fields);
        }
        dataservice::db::config::ConfigApi(*catalog).initializeConfiguration(
            Config::CatalogInfo{"mcat", "s", "d", std::nullopt}, layers);

        // The store's clock captures this variable by reference: assigning `now` sets the time of
        // the writes that follow. It is declared before the store so that it outlives it.
        std::int64_t now = T0;
        dataservice::db::metadata::MetadataApi store(
            *catalog, [&now] { return Metadata::fromMillis(now); },
            [] { return std::optional<std::string>("tester"); });
        // One commit from start to end: the token of the opening ties the update and the submit to
        // it. The calls below have to stay in version order, as their partitions carry the version
        // numbers 0, 1 and 2.
        const auto publish = [&](const std::vector<std::string>& ids, const std::vector<Metadata::Dependency>& deps,
                                 const std::vector<Metadata::Partition>& partitions) {
            const auto token = store.initPublication(ids, deps);
            store.updatePublication(token, partitions);
            store.submitPublication(token);
        };
        std::vector<Metadata::Partition> first{
            Metadata::Partition("ver", "p1", 0, "h1", Checksum, "c1", 10, 4),
            Metadata::Partition("ver", "p2", 0, "h2"),
        };
        for (int i = 0; i < bigPartitions; ++i) {
            char id[16];
            // Zero padding makes text order equal numeric order up to 99999: for i = 7 the id is
            // "b00007" and the handle "hb00007". Even a ten-digit number fits the 16 bytes with
            // its prefix and terminator.
            std::snprintf(id, sizeof id, "b%05d", i);
            first.emplace_back("big", id, 0, std::string("h") + id);
        }
        publish({"ver", "big"}, {Metadata::Dependency{0, zri::ZRI::fromString("zri:local:data:::dep"), 7, true}},
                first);
        now = T1;
        publish({"ver", "two"}, {},
                {Metadata::Partition("ver", "p1", 1, "h1b"), Metadata::Partition("two", "q1", 1, "hq")});
        now = T2;
        // A partition with no data handle records the deletion.
        publish({"ver"}, {}, {Metadata::Partition("ver", "p2", 2)});
        now = T0;
        // Volatile partitions belong to no version, hence the -1, and are stored without a
        // publication. The clock is set back to T0 first so that it agrees with the time given in
        // the partition.
        store.updateVolatilePartitions({Metadata::Partition("vol", "a", -1, "va", std::nullopt, "vc", std::nullopt,
                                                            std::nullopt, Metadata::fromMillis(T0))});
        now = T2;
        store.updateVolatilePartitions({Metadata::Partition("vol", "b", -1, "vb", std::nullopt, std::nullopt,
                                                            std::nullopt, std::nullopt, Metadata::fromMillis(T2))});
        // Closed only after the last write, which ends this connection's use of the file before
        // the service reads it.
        catalog->close();
    }

    servertest::LocalService service_;
};

inline const std::string MCAT = "/metadata/v1/catalogs/mcat";

}  // namespace ostrel::platform::data::local::metadatatest
