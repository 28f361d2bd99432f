// Small GETs per second through the whole request pipeline (lookup cache, signing, request ids, executor pool)
// against a local server, with 1, 16 and 128 operations in flight; and a 1 GiB streamed download through the
// pipeline with a fast and a slow consumer, with the growth of the resident memory while it runs.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <fstream>
#include <thread>

#include "base/config/Config.h"
#include "base/runtime/Runtime.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/service/lookup/DefaultEndpointLocator.h"
#include "platform/data/client/service/lookup/DiscoveryService.h"

using namespace ostrel::platform::data::client;

namespace {

struct Small final : RestEndpoint {
    const ApiType& apiType() const override { return ApiType::QueryApiType; }
    std::string path() const override { return "/small"; }
    QueryMap query() const override { return {}; }
    std::string toString() const override { return "Small"; }
};

struct Bearer final : HttpRequestSigner {
    base::runtime::Future<HttpRequest> sign(const HttpRequest& r) const override {
        HttpRequest s = r;
        s.headers.add("Authorization", "Bearer bench");
        return base::runtime::Future<HttpRequest>::ready(s);
    }
};

struct Setup {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    base::runtime::Runtime runtime{base::runtime::RuntimeOptions{"qev-bench", nullptr, 8}};
    ClientExecutionContext ctx = ClientExecutionContext::apply(runtime);
    std::shared_ptr<RequestExecutor> executor;
    std::shared_ptr<DefaultEndpointLocator> locator;
    std::unique_ptr<RequestResponseHandler> handler;
    std::shared_ptr<const HttpRequestSigner> signer = std::make_shared<Bearer>();

    Setup() {
        server.set_keep_alive_max_count(1000000);
        server.set_tcp_nodelay(true);
        server.new_task_queue = [] { return new httplib::ThreadPool(160); };
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            static const std::string block(1 << 20, 'x');
            res.set_content_provider(std::size_t(1) << 30, "application/octet-stream",
                                     [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         auto n = std::min(length, block.size() - offset % block.size());
                                         return sink.write(block.data(), n);
                                     });
        });
        server.Get("/small",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
        port = server.bind_to_any_port("127.0.0.1");
        auto base = "http://127.0.0.1:" + std::to_string(port);
        server.Get("/lookup/v1/platform/apis", [base](const httplib::Request&, httplib::Response& res) {
            res.set_content("[{\"api\":\"query\",\"version\":\"v1\",\"baseURL\":\"" + base + "\",\"parameters\":{}}]",
                            "application/json");
        });
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
        auto section =
            base::config::Config::parseString(
                "request-executor { implementation = \"com.ostrel.platform.data.client.http.StdRequestExecutor\"\n"
                "max-redirects = 5\nhost-connection-pool { max-connections = 128, max-open-requests = 512 } }")
                .resolve();
        executor = RequestExecutor::fromConfig(section, ctx);
        auto lookup = base::config::Config::parseString("discovery-service-url = \"" + base + "\"").resolve();
        auto discovery = std::make_shared<DiscoveryService>(lookup, std::string("custom"), executor, std::nullopt,
                                                            RetryPolicyType::NormalRetryType, ctx, nullptr);
        locator = std::make_shared<DefaultEndpointLocator>(discovery, ctx, FiniteDuration(1, TimeUnit::Hours));
        handler = std::make_unique<RequestResponseHandler>(section, RetryPolicyType::NormalRetryType, std::nullopt,
                                                           executor, ctx);
    }
    ~Setup() {
        handler.reset();
        server.stop();
        thread.join();
    }
};

Setup& setup() {
    static Setup* s = new Setup();  // kept for the whole run
    return *s;
}

void SmallGets(benchmark::State& state) {
    auto& s = setup();
    auto inFlight = static_cast<std::size_t>(state.range(0));
    auto record = std::make_shared<Small>();
    HandlerSettings settings{s.locator, s.signer, std::nullopt};
    std::int64_t done = 0;
    for (auto _ : state) {
        std::vector<base::runtime::Future<HttpResponse>> batch;
        for (std::size_t i = 0; i < inFlight; ++i)
            batch.push_back(s.handler->executeRequest(RequestTemplate(record), settings));
        for (auto& f : batch) f.get().entity.body->discard();
        done += static_cast<std::int64_t>(inFlight);
    }
    state.SetItemsProcessed(done);
}

struct Big final : RestEndpoint {
    const ApiType& apiType() const override { return ApiType::QueryApiType; }
    std::string path() const override { return "/big"; }
    QueryMap query() const override { return {}; }
    bool isStreamingRequest() const override { return true; }
    std::string toString() const override { return "Big"; }
};

// Resident memory in KiB.
long residentKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// state.range(0): microseconds of work per 1 MiB the consumer reads (0: as fast as it can).
void StreamedDownload(benchmark::State& state) {
    auto& s = setup();
    HandlerSettings settings{s.locator, s.signer, std::nullopt};
    auto record = std::make_shared<Big>();
    long before = residentKiB();
    long peak = before;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        auto response = s.handler->executeRequest(RequestTemplate(record), settings).get();
        auto source = response.entity.body->takeSource();
        std::size_t sinceWork = 0;
        while (auto c = source->next()) {
            bytes += static_cast<std::int64_t>(c->size());
            sinceWork += c->size();
            if (state.range(0) > 0 && sinceWork >= (1u << 20)) {
                sinceWork = 0;
                std::this_thread::sleep_for(std::chrono::microseconds(state.range(0)));
                peak = std::max(peak, residentKiB());
            }
        }
        peak = std::max(peak, residentKiB());
    }
    state.SetBytesProcessed(bytes);
    state.counters["rss_growth_KiB"] = static_cast<double>(peak - before);
}

}  // namespace

BENCHMARK(StreamedDownload)->Arg(0)->Arg(2000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SmallGets)->Arg(1)->Arg(16)->Arg(128)->UseRealTime();
