// Blob PUT and GET by data handle over loopback (1 KiB and 1 MiB, 1 and 16 connections, each with its own keep-alive
// client thread) against two anchors: a bare HTTP server of the same library answering the same bytes from memory
// (the HTTP cost of the bytes alone; it also shows that the client outruns the service) and the store calls without
// HTTP (the database cost alone).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchRatio.h"
#include "base/httpserver/HttpServer.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"
#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"

namespace {

using namespace ostrel::platform::data::local;
namespace ds = dataservice::db;

// A catalog folder with the catalog "bench" of one versioned layer "blobs"; removed when the object goes.
class CatalogFolder {
public:
    // The process id keeps concurrent runs apart. Two objects in one process would share the path,
    // and the second constructor would delete the first one's files, so only one may live at a
    // time.
    CatalogFolder() : path_(std::filesystem::temp_directory_path() / ("qev-bench-blob-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        auto database = open();
        ds::model::Config::LayerFields fields;
        // The layer id is repeated in Path and in the direct store calls; all of them have to
        // agree.
        fields.id = "blobs";
        fields.name = "blobs";
        fields.contentType = "application/octet-stream";
        ds::config::ConfigApi(*database).initializeConfiguration(
            ds::model::Config::CatalogInfo{"bench", "s", "d", std::nullopt}, {ds::model::Config::Layer(fields)});
        // The set-up connection is closed here, before the service is started on the same folder.
        database->close();
    }
    ~CatalogFolder() {
        std::error_code ignored;
        // With the error code a failed removal is ignored instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    // Opens the same bench.db on each call: once to set the catalog up, and again in storeAnchor
    // while the service is running on it.
    std::shared_ptr<ds::CatalogDatabase> open() const {
        return ds::CatalogDatabase::apply(common::db::engine::ProfileConfig::apply(
            common::db::engine::Engine::SQLite,
            common::db::engine::FileEngineConfig{(path_ / "bench.db").generic_string(), true}));
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The bare anchor: PUT keeps the body in memory, GET answers it.
class BareServer {
public:
    // Returns only once the server is running, so a client can connect as soon as the object
    // exists.
    BareServer() {
        // As many workers as the service may use, so that kept connections do not queue behind each other.
        server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
        // Kept connections as the service keeps them; headers and body go out in two writes, so without no-delay a
        // small answer waits for the client's delayed ACK.
        server_.set_tcp_nodelay(true);
        server_.set_keep_alive_max_count(base::httpserver::ServerOptions{}.keepAliveMaxCount);
        // The first capture group is the handle, so a PUT to /blob/h12 stores its body under
        // "h12".
        server_.Put("/blob/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
            // Handlers run on the pool's threads at the same time, so the map is touched only
            // under the mutex.
            std::lock_guard lock(mutex_);
            blobs_[request.matches[1]] = request.body;
            response.status = 200;
        });
        server_.Get("/blob/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::string body;
            {
                // The body is copied under the lock and the lock released before the answer is
                // filled, so large answers hold up other requests only for one copy. A handle that
                // was never put reads as an empty body.
                std::lock_guard lock(mutex_);
                body = blobs_[request.matches[1]];
            }
            response.set_content(body, "application/octet-stream");
        });
        // The system picks a free port. Binding comes before the thread starts, so port_ is
        // already set when the listener and the clients need it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop() is called, hence a thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~BareServer() {
        // The listener returns only after stop(), so joining first would wait forever. Both happen
        // before the members that the handlers use are destroyed.
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, std::string> blobs_;
};

// `connections` threads, each with its own kept connection, each doing `perThread` requests per call.
class Clients {
public:
    // The clients outlive the single calls of run(), so a connection opened in one sample can
    // serve the next and connecting does not weigh on each measurement.
    Clients(int port, int connections) {
        for (int i = 0; i < connections; ++i) {
            clients_.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
            clients_.back()->set_keep_alive(true);
            clients_.back()->set_tcp_nodelay(true);
        }
    }
    // Starts one thread per client and waits for them all. Starting the threads is part of the
    // measured time, equally for project and anchor. The threads share a single request object, so
    // it has to bear concurrent calls.
    template <class Request>
    void run(int perThread, Request request) {
        std::vector<std::thread> threads;
        for (std::size_t c = 0; c < clients_.size(); ++c) {
            // c is copied because the loop goes on changing it; the rest may be captured by
            // reference since the threads are joined before this method returns.
            threads.emplace_back([&, c] {
                for (int i = 0; i < perThread; ++i) request(*clients_[c], static_cast<int>(c));
            });
        }
        for (auto& thread : threads) thread.join();
    }

private:
    std::vector<std::unique_ptr<httplib::Client>> clients_;
};

void check(const httplib::Result& answer, int status) {
    // A result without an answer means the request itself failed, so that is tested before the
    // status is read.
    if (!answer || answer->status != status) throw std::runtime_error("a request failed");
}

// Member order matters: folder is built first and destroyed last, so its files are still there
// while the service and the bare server shut down.
struct Fixture {
    CatalogFolder folder;
    std::unique_ptr<dataservice::server::LocalDataService> service;
    BareServer bare;
    Fixture() {
        dataservice::server::LocalDataServiceConfig config;
        config.localDirectory = folder.path();
        // The folder is newly made and nothing here writes a file of this name into it.
        config.credentials = dataservice::server::CredentialsFile{folder.path() / "none.properties"};
        service = std::make_unique<dataservice::server::LocalDataService>(
            config, std::vector{dataservice::server::blob::BlobApiServlet::api()});
        service->start(false);
    }
    ~Fixture() {
        // The service is stopped and joined before any member is destroyed, the catalog folder
        // above all.
        service->stop();
        service->join();
    }
};

// The names bench and blobs match what CatalogFolder sets up, and the closing slash lets a handle
// simply be appended.
const std::string Path = "/blobstore/v1/catalogs/bench/layers/blobs/data/";

void putBlobs(benchmark::State& state, std::size_t bytes, int connections) {
    Fixture fixture;
    const std::string blob(bytes, 'b');
    // Small blobs need more requests per call to outweigh the thread start. With 1 KiB and 16
    // connections a call makes 16 x 64 = 1024 requests, 1 MiB in total; with 1 MiB and one
    // connection it makes 4, so 4 MiB.
    const int perThread = bytes < 4096 ? 64 : 4;
    Clients local(fixture.service->port(), connections);
    Clients bare(fixture.bare.port(), connections);
    // One counter for all threads and both sides, so no PUT overwrites an earlier blob. It is
    // atomic because the request runs on several threads at once.
    std::atomic<long> next{0};
    auto project = [&] {
        local.run(perThread, [&](httplib::Client& client, int) {
            check(client.Put(Path + "h" + std::to_string(next++), blob, "application/octet-stream"), 200);
        });
    };
    auto anchor = [&] {
        bare.run(perThread, [&](httplib::Client& client, int) {
            check(client.Put("/blob/h" + std::to_string(next++), blob, "application/octet-stream"), 200);
        });
    };
    qev_bench::throughputRow(state,
                             "blob v1 PUT " + std::string(bytes < 4096 ? "1 KiB" : "1 MiB") + ", " +
                                 std::to_string(connections) + " connections (vs bare HTTP server)",
                             bytes * static_cast<std::size_t>(perThread * connections), project, anchor, 5, 0.2);
}

void getBlobs(benchmark::State& state, std::size_t bytes, int connections) {
    Fixture fixture;
    const std::string blob(bytes, 'g');
    {
        // Both servers get the blob before measuring starts, through clients that are gone again
        // at the end of this block.
        httplib::Client client("127.0.0.1", fixture.service->port());
        check(client.Put(Path + "g", blob, "application/octet-stream"), 200);
        httplib::Client bareClient("127.0.0.1", fixture.bare.port());
        check(bareClient.Put("/blob/g", blob, "application/octet-stream"), 200);
    }
    const int perThread = bytes < 4096 ? 64 : 4;
    Clients local(fixture.service->port(), connections);
    Clients bare(fixture.bare.port(), connections);
    auto project = [&] {
        // All connections read the same handle, and only the status is checked, not the body.
        local.run(perThread, [&](httplib::Client& client, int) { check(client.Get(Path + "g"), 200); });
    };
    auto anchor = [&] {
        bare.run(perThread, [&](httplib::Client& client, int) { check(client.Get("/blob/g"), 200); });
    };
    qev_bench::throughputRow(state,
                             "blob v1 GET " + std::string(bytes < 4096 ? "1 KiB" : "1 MiB") + ", " +
                                 std::to_string(connections) + " connections (vs bare HTTP server)",
                             bytes * static_cast<std::size_t>(perThread * connections), project, anchor, 5, 0.2);
}

// One connection over HTTP against the same store calls without HTTP.
void storeAnchor(benchmark::State& state, std::size_t bytes, bool put) {
    Fixture fixture;
    const std::string blob(bytes, 's');
    // The same bytes as blob in the store's own type, converted once so that the anchor does not
    // pay for it.
    const ostrel::platform::data::local::common::db::Bytes stored(bytes, std::byte{'s'});
    // A second way into the catalog file next to the running service, so the anchor works on the
    // same data.
    auto database = fixture.folder.open();
    ds::blob::BlobApi store(*database);
    httplib::Client client("127.0.0.1", fixture.service->port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    // Stored over HTTP ahead of the samples; the GET case reads this blob on both sides, over HTTP
    // and straight from the store.
    check(client.Put(Path + "s", blob, "application/octet-stream"), 200);
    // A plain number will do, as there is only one connection and no client threads. The prefixes
    // p and q keep the two sides' handles apart in the shared layer.
    long next = 0;
    auto project = [&] {
        if (put) {
            check(client.Put(Path + "p" + std::to_string(next++), blob, "application/octet-stream"), 200);
        } else {
            check(client.Get(Path + "s"), 200);
        }
    };
    auto anchor = [&] {
        if (put) {
            if (!store.put("blobs", "q" + std::to_string(next++), stored)) throw std::runtime_error("not stored");
        } else {
            benchmark::DoNotOptimize(store.get("blobs", "s").size());
        }
    };
    qev_bench::throughputRow(state,
                             "blob v1 " + std::string(put ? "PUT " : "GET ") + (bytes < 4096 ? "1 KiB" : "1 MiB") +
                                 ", 1 connection (vs the store call without HTTP)",
                             bytes, project, anchor, 5, 0.2);
}

// The benchmarks above tell only two sizes apart, at 4096 bytes. A new size needs its own label
// there: 8 KiB would be reported as "1 MiB".
constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * 1024;

BENCHMARK_CAPTURE(putBlobs, kib_1, KiB, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
// The 16-connection cases exist for 1 KiB only; the 1 MiB cases use one connection.
BENCHMARK_CAPTURE(putBlobs, kib_16, KiB, 16)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(putBlobs, mib_1, MiB, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(getBlobs, kib_1, KiB, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(getBlobs, kib_16, KiB, 16)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(getBlobs, mib_1, MiB, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(storeAnchor, put_kib, KiB, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(storeAnchor, put_mib, MiB, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(storeAnchor, get_kib, KiB, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(storeAnchor, get_mib, MiB, false)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
