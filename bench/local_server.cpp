// Requests per second of a trivial route through the local service's server base (Host check, servlet base with
// its failure mapping and cross-origin step) against the bare router, and of a 1 MiB answer cut to a byte range;
// an in-process client on loopback with a kept-alive connection.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <optional>
#include <string>

#include "base/httpserver/HttpServer.h"
#include "platform/data/local/common/server/ServerBase.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"

namespace {

using namespace ostrel::platform::data::local;

// Two routes: a tiny JSON answer, where the cost around the handler dominates, and a body of 1 MiB
// sent from a source, which the Range benchmark asks for in part.
class Ping : public dataservice::server::BaseServlet {
public:
    using BaseServlet::BaseServlet;

protected:
    void servletRoutes(base::httpserver::Routes& routes) override {
        routes.get("/ping", [](base::httpserver::Exchange& exchange) {
            exchange.response().set_content("{\"ok\":true}", "application/json");
        });
        routes.get("/blob", [](base::httpserver::Exchange& exchange) {
            // 16 chunks of 64 KiB make 1,048,576 bytes, and the length passed to sendSource has to
            // equal that sum. The chunks are built anew for each request, so their filling is part
            // of the measured time.
            std::vector<base::runtime::Chunk> chunks(16, base::runtime::Chunk(64 * 1024, std::byte{'x'}));
            exchange.sendSource(std::make_unique<base::runtime::MemorySource>(std::move(chunks)),
                                "application/octet-stream", std::uint64_t{16 * 64 * 1024});
        });
    }
};

struct PingBootstrap : common::server::BootstrapBase {
    void init(common::server::WebAppContext& context) override {
        context.mount("/", std::make_shared<Ping>(context.hostPolicy(), true));
    }
};

class PingServer : public common::server::ServerBase {
public:
    PingServer()
        : ServerBase(common::server::ServerBaseSettings{
              .name = "PingServer", .bootstrap = [] { return std::make_unique<PingBootstrap>(); }}) {}
    // Stopping belongs in this destructor because host and onStart are overridden here, and the
    // overrides are gone once the base destructor runs. The stop comes before the join that waits
    // for the end. The benchmarks rely on this and only call start.
    ~PingServer() override {
        stop();
        join();
    }

protected:
    // Must agree with the address that run connects to.
    std::string host() const override { return "127.0.0.1"; }
    void onStart(const std::string&) override {}
};

// The server has to be started already, since its port is passed in. One client serves all
// iterations, so connecting is not paid for per request.
void run(benchmark::State& state, int port, const char* path, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    // Turns off Nagle's algorithm, which could otherwise hold back small writes and add waiting
    // time to the latency.
    client.set_tcp_nodelay(true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto result = client.Get(path, headers);
        // A result that tests false means that no response arrived. 206 is the status of a partial
        // answer, which the Range request gets.
        if (!result || (result->status != 200 && result->status != 206)) {
            state.SkipWithError("request failed");
            break;
        }
        bytes += result->body.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_Router(benchmark::State& state) {
    base::httpserver::HttpServer server;
    // The handler gives the same answer as the one in Ping, so the gap between the two benchmarks
    // comes from the layers around it.
    server.router().add("GET", "/ping", [](base::httpserver::Exchange& exchange) {
        exchange.response().set_content("{\"ok\":true}", "application/json");
    });
    server.start();
    run(state, server.port(), "/ping");
    server.stop();
    server.join();
}

void BM_ServiceBase(benchmark::State& state) {
    PingServer server;
    server.start(false);
    run(state, server.port(), "/ping");
}

void BM_ServiceBase1MiB(benchmark::State& state) {
    PingServer server;
    server.start(false);
    run(state, server.port(), "/blob");
}

void BM_ServiceBase1MiBRange(benchmark::State& state) {
    PingServer server;
    server.start(false);
    // Both ends of a byte range are inclusive: 525287 - 1000 + 1 = 524,288 bytes, half of the
    // blob, starting off a chunk boundary.
    run(state, server.port(), "/blob", {{"Range", "bytes=1000-525287"}});
}

// Real time is used because the server's work is not done by the benchmark thread, so that
// thread's CPU time would miss it.
BENCHMARK(BM_Router)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_ServiceBase)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_ServiceBase1MiB)->Iterations(300)->UseRealTime();
BENCHMARK(BM_ServiceBase1MiBRange)->Iterations(300)->UseRealTime();

}  // namespace
