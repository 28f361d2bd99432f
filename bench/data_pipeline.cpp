// The data-client request pipeline against the HTTP layer it runs on, measured side by side in the same run:
// a large streamed download (QEV_BENCH_DOWNLOAD_BYTES, default 1 GiB) through the pipeline against the base::http
// client and the curl command line on the same loopback server, and small GETs through the pipeline (lookup cache,
// signing, request ids, attempt time-out, history, executor pool) against the base::http client, one at a time, with
// 16 in flight from one caller, and from 16 callers at once, each against a bare GET and against a GET of the same
// bytes as the pipeline's. Every case builds a fresh pipeline (runtime, executor, handler and history). Reported,
// never asserted.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <thread>

#include "BenchRatio.h"
#include "base/config/Config.h"
#include "base/crypto/SecureRandom.h"
#include "base/http/HttpClient.h"
#include "base/runtime/Runtime.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/service/lookup/DefaultEndpointLocator.h"
#include "platform/data/client/service/lookup/DiscoveryService.h"

using namespace ostrel::platform::data::client;

namespace {

std::size_t downloadBytes() {
    if (const char* v = std::getenv("QEV_BENCH_DOWNLOAD_BYTES"); v != nullptr && *v != '\0') {
        auto n = std::strtoull(v, nullptr, 10);
        if (n > 0) return static_cast<std::size_t>(n);
    }
    return std::size_t(1) << 30;
}

// Loopback server of the whole run: a generated body served from memory in 1 MiB writes, a small JSON answer and
// the API lookup. Shared by every case; it holds no client state. A kept-alive connection holds a worker, so the
// pool has more workers than all cases open connections.
struct Server {
    httplib::Server server;
    std::thread thread;
    std::string base;

    Server() {
        server.set_keep_alive_max_count(100000000);
        server.set_tcp_nodelay(true);
        server.new_task_queue = [] { return new httplib::ThreadPool(512); };
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            static const std::string block(1 << 20, 'x');
            res.set_content_provider(downloadBytes(), "application/octet-stream",
                                     [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         auto n = std::min(length, block.size() - offset % block.size());
                                         return sink.write(block.data(), n);
                                     });
        });
        server.Get("/small",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
        int port = server.bind_to_any_port("127.0.0.1");
        base = "http://127.0.0.1:" + std::to_string(port);
        server.Get("/lookup/v1/platform/apis", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("[{\"api\":\"query\",\"version\":\"v1\",\"baseURL\":\"" + base + "\",\"parameters\":{}}]",
                            "application/json");
        });
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
};

Server& server() {
    static Server* s = new Server();  // kept for the whole run
    return *s;
}

struct Small final : RestEndpoint {
    const ApiType& apiType() const override { return ApiType::QueryApiType; }
    std::string path() const override { return "/small"; }
    QueryMap query() const override { return {}; }
    std::string toString() const override { return "Small"; }
};

struct Big final : RestEndpoint {
    const ApiType& apiType() const override { return ApiType::QueryApiType; }
    std::string path() const override { return "/big"; }
    QueryMap query() const override { return {}; }
    bool isStreamingRequest() const override { return true; }
    std::string toString() const override { return "Big"; }
};

struct Bearer final : HttpRequestSigner {
    base::runtime::Future<HttpRequest> sign(const HttpRequest& r) const override {
        HttpRequest s = r;
        s.headers.add("Authorization", "Bearer bench");
        return base::runtime::Future<HttpRequest>::ready(std::move(s));
    }
};

// One pipeline: its own runtime, executor, lookup cache and handler (with an empty history).
struct Pipeline {
    base::runtime::Runtime runtime{base::runtime::RuntimeOptions{"qev-bench", nullptr, 8}};
    ClientExecutionContext ctx = ClientExecutionContext::apply(runtime);
    std::shared_ptr<RequestExecutor> executor;
    std::shared_ptr<DefaultEndpointLocator> locator;
    std::unique_ptr<RequestResponseHandler> handler;
    std::shared_ptr<const HttpRequestSigner> signer = std::make_shared<Bearer>();

    Pipeline() {
        const auto& base = server().base;
        auto section =
            base::config::Config::parseString(
                "request-executor { implementation = \"com.ostrel.platform.data.client.http.StdRequestExecutor\"\n"
                "max-redirects = 5\nhost-connection-pool { max-connections = 32, max-open-requests = 512 } }")
                .resolve();
        executor = RequestExecutor::fromConfig(section, ctx);
        auto lookup = base::config::Config::parseString("discovery-service-url = \"" + base + "\"").resolve();
        auto discovery = std::make_shared<DiscoveryService>(lookup, std::string("custom"), executor, std::nullopt,
                                                            RetryPolicyType::NormalRetryType, ctx, nullptr);
        locator = std::make_shared<DefaultEndpointLocator>(discovery, ctx, FiniteDuration(1, TimeUnit::Hours));
        handler = std::make_unique<RequestResponseHandler>(section, RetryPolicyType::NormalRetryType, std::nullopt,
                                                           executor, ctx);
    }
    ~Pipeline() { handler.reset(); }

    HandlerSettings settings() const { return HandlerSettings{locator, signer, std::nullopt}; }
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

// The base::http anchor of a download: the bytes are counted and dropped as they arrive.
std::size_t baseDownload(const base::http::HttpClient& client, const std::string& url) {
    std::size_t bytes = 0;
    base::http::Request r;
    r.url = url;
    r.sink = [&](const char*, std::size_t n) { bytes += n; };
    client.execute(r);
    return bytes;
}

base::http::ClientSettings anchorSettings() {
    base::http::ClientSettings s;
    s.followRedirects = false;
    s.decompress = false;
    s.idleConnections = 64;  // every connection of the 16-thread case stays open for reuse
    return s;
}

void checkBytes(std::size_t got, benchmark::State& state) {
    if (got != downloadBytes()) state.SkipWithError("short download");
}

void PipelineDownloadVsBaseHttp(benchmark::State& state) {
    Pipeline p;
    auto settings = p.settings();
    auto record = std::make_shared<Big>();
    base::http::HttpClient client(anchorSettings());
    const auto url = server().base + "/big";
    long before = residentKiB();
    long peak = before;
    auto pipeline = [&] {
        auto response = p.handler->executeRequest(RequestTemplate(record), settings).get();
        auto source = response.entity.body->takeSource();
        std::size_t bytes = 0;
        std::size_t sinceCheck = 0;
        while (auto c = source->next()) {
            bytes += c->size();
            sinceCheck += c->size();
            if (sinceCheck >= (std::size_t(64) << 20)) {
                sinceCheck = 0;
                peak = std::max(peak, residentKiB());
            }
        }
        checkBytes(bytes, state);
    };
    auto anchor = [&] { checkBytes(baseDownload(client, url), state); };
    qev_bench::throughputRow(state, "pipeline download " + std::to_string(downloadBytes() >> 20) + " MiB vs base::http",
                             downloadBytes(), pipeline, anchor, 5, 0.0);
    state.counters["rss_growth_KiB"] = static_cast<double>(peak - before);
}

void PipelineDownloadVsCurl(benchmark::State& state) {
    if (std::system("curl --version >/dev/null 2>&1") != 0) {
        state.SkipWithError("curl is not installed: row skipped");
        for (auto _ : state) {
        }
        return;
    }
    Pipeline p;
    auto settings = p.settings();
    auto record = std::make_shared<Big>();
    const auto command = "curl -s -o /dev/null " + server().base + "/big";
    auto pipeline = [&] {
        auto response = p.handler->executeRequest(RequestTemplate(record), settings).get();
        auto source = response.entity.body->takeSource();
        std::size_t bytes = 0;
        while (auto c = source->next()) bytes += c->size();
        checkBytes(bytes, state);
    };
    auto anchor = [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
    };
    qev_bench::throughputRow(state, "pipeline download " + std::to_string(downloadBytes() >> 20) + " MiB vs curl",
                             downloadBytes(), pipeline, anchor, 5, 0.0);
}

// The serving side alone: base::http downloads on 4 connections at once, against one. The server keeps up with
// more than one client needs when the first is well above the second.
void ServerHeadroom(benchmark::State& state) {
    base::http::HttpClient client(anchorSettings());
    const auto url = server().base + "/big";
    auto parallel = [&] {
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) threads.emplace_back([&] { baseDownload(client, url); });
        for (auto& t : threads) t.join();
    };
    auto one = [&] { baseDownload(client, url); };
    for (auto _ : state) {
        const double parallelRate = 4.0 * static_cast<double>(downloadBytes()) / qev_bench::secondsPerCall(parallel, 1);
        const double oneRate = static_cast<double>(downloadBytes()) / qev_bench::secondsPerCall(one, 1);
        state.counters["server_4_connections_MBps"] = parallelRate / 1e6;
        state.counters["one_connection_MBps"] = oneRate / 1e6;
    }
}

// A rate row in requests per second: `project` and `anchor` each run `requests` requests per call. Also shows the
// project's rate of the first and of the last sample, so that a rate that drops as the history fills is seen.
template <class Project, class Anchor>
void requestRow(benchmark::State& state, const std::string& path, std::size_t requests, Project project,
                Anchor anchor) {
    auto samples = qev_bench::rateRow(state, path, static_cast<double>(requests),
                                      qev_bench::RateFormat{"reqps", 1, 1, " req/s"}, project, anchor, 9, 0.3);
    if (samples.project.empty()) return;
    state.counters["project_first_reqps"] = samples.project.front();
    state.counters["project_last_reqps"] = samples.project.back();
}

// Threads kept for a whole row, each running `work` once per call of run(): the callers of a call are not new
// threads, whose first allocations and thread-local set-up (allocator caches, the random generator) would be
// measured with the requests.
class Callers {
public:
    Callers(std::size_t threads, std::function<void()> work)
        : work_(std::move(work)),
          start_(static_cast<std::ptrdiff_t>(threads + 1)),
          done_(static_cast<std::ptrdiff_t>(threads + 1)) {
        for (std::size_t t = 0; t < threads; ++t) {
            threads_.emplace_back([this] {
                for (;;) {
                    start_.arrive_and_wait();
                    if (stop_) return;
                    work_();
                    done_.arrive_and_wait();
                }
            });
        }
    }
    ~Callers() {
        stop_ = true;
        start_.arrive_and_wait();
        for (auto& t : threads_) t.join();
    }
    void run() {
        start_.arrive_and_wait();
        done_.arrive_and_wait();
    }

private:
    std::function<void()> work_;
    std::barrier<> start_;
    std::barrier<> done_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// The GET of an anchor: a bare one with the token only, or the same bytes the pipeline sends (its Accept and
// User-Agent headers, a request id in the query and an idempotency key, each as long as the pipeline's). libcurl
// formats and the server parses a request byte by byte, so the second leaves only the pipeline's own steps in
// the ratio.
struct AnchorGet {
    std::string url;
    base::http::Headers headers;

    AnchorGet(const std::string& base, bool sameRequest) : url(base + "/small") {
        if (sameRequest) {
            url += "?dscid=abcdef-" + base::crypto::randomUuid();
            headers.add("Accept", "application/json");
        }
        headers.add("Authorization", "Bearer bench");
        if (sameRequest) {
            headers.add("User-Agent", RequestResponseHandler::baseUserAgent());
            headers.add("X-Idempotency-Key", base::crypto::randomUuid());
        }
    }
};

// `n` GETs through base::http, each waiting for its answer before the next is sent.
void baseSmallGets(const base::http::HttpClient& client, const AnchorGet& get, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        base::http::Request r;
        r.url = get.url;
        r.headers = get.headers;
        client.execute(r);
    }
}

// state.range(0): requests in flight. state.range(1): 1 when one caller keeps them all open (the anchor runs as many
// threads), 0 when as many callers each wait for their answer before they send the next, as the anchor's threads do.
// state.range(2): 1 when the anchor sends the same request as the pipeline, 0 for a bare GET.
void PipelineSmallGetsVsBaseHttp(benchmark::State& state) {
    const auto inFlight = static_cast<std::size_t>(state.range(0));
    const bool oneCaller = state.range(1) != 0;
    const bool sameRequest = state.range(2) != 0;
    const std::size_t perCall = 32 * inFlight;
    Pipeline p;
    auto settings = p.settings();
    auto record = std::make_shared<Small>();
    base::http::HttpClient client(anchorSettings());
    const AnchorGet get(server().base, sameRequest);
    auto fromOneCaller = [&] {
        std::deque<base::runtime::Future<HttpResponse>> open;
        std::size_t sent = 0;
        while (sent < perCall || !open.empty()) {
            while (sent < perCall && open.size() < inFlight) {
                open.push_back(p.handler->executeRequest(RequestTemplate(record), settings));
                ++sent;
            }
            open.front().get().entity.body->discard();
            open.pop_front();
        }
    };
    Callers callers(oneCaller ? 0 : inFlight, [&] {
        for (std::size_t i = 0; i < perCall / inFlight; ++i) {
            p.handler->executeRequest(RequestTemplate(record), settings).get().entity.body->discard();
        }
    });
    Callers anchorCallers(inFlight == 1 ? 0 : inFlight, [&] { baseSmallGets(client, get, perCall / inFlight); });
    auto pipeline = [&] { oneCaller ? fromOneCaller() : callers.run(); };
    auto anchor = [&] { inFlight == 1 ? baseSmallGets(client, get, perCall) : anchorCallers.run(); };
    const auto n = std::to_string(inFlight);
    const auto path = inFlight == 1 ? std::string("pipeline small GETs x1")
                      : oneCaller   ? "pipeline small GETs x" + n + " in flight"
                                    : "pipeline small GETs from " + n + " callers";
    requestRow(state, path + " vs base::http" + (sameRequest ? ", same request" : ""), perCall, pipeline, anchor);
}

}  // namespace

BENCHMARK(PipelineDownloadVsBaseHttp)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PipelineDownloadVsCurl)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ServerHeadroom)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PipelineSmallGetsVsBaseHttp)
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({16, 1, 0})
    ->Args({16, 1, 1})
    ->Args({16, 0, 0})
    ->Args({16, 0, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
