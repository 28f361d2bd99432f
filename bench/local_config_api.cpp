// The local catalog listing over loopback (GET /config/v1/catalogs, short form, every catalog read) against the bare
// store reads it is made of (the configuration of every catalog), with 100 and 1000 catalogs of 10 layers each.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"

namespace {

using namespace ostrel::platform::data::local;
namespace ds = dataservice::db;

// The row name in listing() has the number 10 written out, so it has to change together with this
// constant.
constexpr int LayersPerCatalog = 10;

// A folder of `count` catalog files, each initialised with 10 layers; removed when the object goes.
class CatalogFolder {
public:
    // The count in the name keeps the folders of the two cases apart, and the process id those of
    // concurrent runs. Leftovers under the same name are deleted first.
    explicit CatalogFolder(int count)
        : path_(std::filesystem::temp_directory_path() /
                ("qev-bench-config-" + std::to_string(::getpid()) + "-" + std::to_string(count))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        using ds::model::Config;
        for (int c = 0; c < count; ++c) {
            const auto id = "catalog-" + std::to_string(c);
            // One database file per catalog, catalog-0.db and so on. Each is closed before the
            // next is opened, so none is still held from the set-up when the service starts.
            auto database = ds::CatalogDatabase::apply(common::db::engine::ProfileConfig::apply(
                common::db::engine::Engine::SQLite,
                common::db::engine::FileEngineConfig{(path_ / (id + ".db")).generic_string(), true}));
            std::vector<Config::Layer> layers;
            for (int l = 0; l < LayersPerCatalog; ++l) {
                Config::LayerFields fields;
                fields.id = "layer-" + std::to_string(l);
                fields.name = "Layer " + std::to_string(l);
                fields.summary = "summary";
                fields.description = "description";
                fields.contentType = "application/x-protobuf";
                fields.partitioning = Config::Partitioning::Generic;
                // Odd layers are volatile and even ones versioned, which gives five of each per
                // catalog.
                fields.layerType = l % 2 ? Config::LayerType::Volatile : Config::LayerType::Versioned;
                fields.tags = std::vector<std::string>{"t"};
                // The fields can be moved away because each round starts with a new object.
                layers.emplace_back(std::move(fields));
            }
            ds::config::ConfigApi(*database).initializeConfiguration(
                Config::CatalogInfo{"Catalog " + std::to_string(c), "summary", "description", std::nullopt}, layers);
            database->close();
        }
    }
    ~CatalogFolder() {
        // Takes the error of a failed removal, which would otherwise be thrown from the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The folder is declared before the service, so it is removed only after the service is gone.
// Filling it happens before the samples and is not measured.
void listing(benchmark::State& state, int count) {
    CatalogFolder folder(count);
    dataservice::server::LocalDataServiceConfig config;
    config.localDirectory = folder.path();
    config.credentials = dataservice::server::CredentialsFile{folder.path() / "none.properties"};
    dataservice::server::LocalDataService service(config, {dataservice::server::config::ConfigApiServlet::api()});
    service.start(false);

    httplib::Client client("127.0.0.1", service.port());
    // One kept connection serves all samples, so the row does not measure connecting.
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    auto project = [&] {
        const auto answer = client.Get("/config/v1/catalogs");
        // A missing answer or another status ends the benchmark instead of being counted as a fast
        // listing.
        if (!answer || answer->status != 200) throw std::runtime_error("the listing failed");
        benchmark::DoNotOptimize(answer->body.size());
    };
    // The anchor: the store reads of the listing, over a mount of the same folder.
    ds::FolderDsMount mount(folder.path());
    auto anchor = [&] {
        std::size_t layers = 0;
        // Asks the mount for the ids anew on each call and reads every configuration. With 100
        // catalogs the layers add up to 1000; the sum is there to make use of what was read.
        for (const auto& id : mount.keys()) {
            layers += ds::config::ConfigApi(*mount.apply(id)).getConfiguration().second.size();
        }
        benchmark::DoNotOptimize(layers);
    };
    // A call counts as one listing whatever the number of catalogs, so the rates of the 100 and
    // 1000 cases are per listing and not per catalog.
    qev_bench::rateRow(state,
                       "local config listing, " + std::to_string(count) + " catalogs x 10 layers (vs store reads)", 1.0,
                       qev_bench::RateFormat{"listings_per_s", 1.0, 1.0, " listings/s"}, project, anchor, 5, 0.2);
    // Stops and joins only after the last sample, while the folder still exists.
    service.stop();
    service.join();
}

// The second number is the catalog count, which also ends up in the folder and row names.
BENCHMARK_CAPTURE(listing, catalogs_100, 100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listing, catalogs_1000, 1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
