// Requests per second of a trivial route through our router against a bare cpp-httplib handler, and the rate of
// a 1 MiB streamed answer; an in-process client on loopback with a kept-alive connection.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <thread>

#include "base/httpserver/HttpServer.h"

namespace {

// Sends the same GET to a plain httplib server and to HttpServer with Catalogs mounted, then
// fetches a larger body from the latter. All three cases start their server first and pass its
// port to run(), which loops with one client and fails the row on a bad answer. The path fits the
// mount prefix "/catalogs" plus the route "/{catalogId}/layers/{layerId}", which gives layerId
// "l1".
constexpr const char* PATH = "/catalogs/c1/layers/l1";

class Catalogs : public base::httpserver::RequestHandler {
public:
    void addRoutes(base::httpserver::Routes& routes) override {
        // Shared by the routes that no case requests; they are there to give the router more
        // patterns to tell apart.
        const auto other = [](base::httpserver::Exchange& exchange) {
            exchange.response().set_content("other", "text/plain");
        };
        routes.get("/", other);
        routes.get("/{catalogId}", other);
        routes.put("/{catalogId}", other);
        routes.get("/{catalogId}/layers", other);
        routes.get("/{catalogId}/layers/{layerId}", [](base::httpserver::Exchange& exchange) {
            exchange.response().set_content(exchange.pathParam("layerId"), "text/plain");
        });
        routes.get("/{catalogId}/layers/{layerId}/partitions", other);
        routes.get("/{catalogId}/stream", [](base::httpserver::Exchange& exchange) {
            // Built anew for each request, so filling the chunks is part of the measured time. 16
            // chunks of 64 KiB make 1,048,576 bytes, and the length passed below must match that
            // sum.
            std::vector<base::runtime::Chunk> chunks(16, base::runtime::Chunk(64 * 1024, std::byte{'x'}));
            exchange.sendSource(std::make_unique<base::runtime::MemorySource>(std::move(chunks)),
                                "application/octet-stream", std::uint64_t{16 * 64 * 1024});
        });
    }
};

void run(benchmark::State& state, int port, const char* path) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto result = client.Get(path);
        // A transport failure leaves the result empty, so it is tested before status is read.
        if (!result || result->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
        bytes += result->body.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_BareHandler(benchmark::State& state) {
    httplib::Server server;
    server.set_keep_alive_max_count(1000000);
    server.set_tcp_nodelay(true);
    server.Get(PATH, [](const httplib::Request& request, httplib::Response& response) {
        // Cuts out the text after the last slash, "l1" for PATH, so the body equals the one the
        // router case returns.
        response.set_content(request.path.substr(request.path.rfind('/') + 1), "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::yield();
    }
    run(state, port, PATH);
    server.stop();
    listener.join();
}
// The fixed count matches that of the router case, so both rows cover the same number of requests.
BENCHMARK(BM_BareHandler)->Iterations(20000)->UseRealTime();

void BM_Router(benchmark::State& state) {
    base::httpserver::ServerOptions options;
    options.keepAliveMaxCount = 1000000;
    base::httpserver::HttpServer server(options);
    server.mount("/catalogs", std::make_shared<Catalogs>());
    // PATH has no doubled slashes, so the rule has nothing to compact here.
    server.addRewriteRule(base::httpserver::RewriteRule::compactSlashes());
    server.start();
    run(state, server.port(), PATH);
}
BENCHMARK(BM_Router)->Iterations(20000)->UseRealTime();

void BM_RouterStreamedMiB(benchmark::State& state) {
    base::httpserver::HttpServer server;
    server.mount("/catalogs", std::make_shared<Catalogs>());
    server.start();
    run(state, server.port(), "/catalogs/c1/stream");
}
// 500 answers of 1 MiB move 500 MiB in all.
BENCHMARK(BM_RouterStreamedMiB)->Iterations(500)->UseRealTime();

}  // namespace
