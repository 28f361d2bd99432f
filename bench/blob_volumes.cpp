// The transfer stages of the blob volumes against their bare library anchors, measured in the same run: the CRC-32C
// stage against a bare three-stream SSE4.2 loop, the digest stage against bare OpenSSL EVP, and gzip and gunzip against
// bare zlib, and the durable multipart upload (10 MiB parts at parallelism 1, 2, 4, 8, 16 and 32, 1 MiB parts at
// parallelism 1 and 8) against a bare base::http PUT loop of the same parts at the same parallelism, on one loopback
// server that drains the bodies, with the peak of payload bytes held by the volume (given out by the source, not yet
// taken in by the server); with MD5 and CRC-32C also against bare EVP and CRC loops. Reported, never asserted.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/socket.h>
#include <nmmintrin.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "BenchRatio.h"
#include "base/config/Config.h"
#include "base/http/HttpClient.h"
#include "base/runtime/Runtime.h"
#include "base/runtime/Source.h"
#include "platform/data/client/blobstore/durable/DurableWriteVolume.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/service/lookup/DefaultEndpointLocator.h"
#include "platform/data/client/service/lookup/DiscoveryService.h"
#include "platform/data/client/utils/DigestCalculationStage.h"
#include "platform/data/client/utils/GZip.h"

using namespace ostrel::platform::data::client;
using base::runtime::Chunk;

namespace {

constexpr std::size_t TenMiB = 10u << 20;

const Chunk& payload() {
    static const Chunk data = [] {
        Chunk c(TenMiB);
        std::uint64_t x = 88172645463325252ull;
        for (auto& b : c) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            b = static_cast<std::byte>(x & 0x3f);  // some redundancy, so that gzip has work of both kinds
        }
        return c;
    }();
    return data;
}

// Three independent CRC streams over thirds of the buffer, the shape of the fastest instruction loop.
__attribute__((target("sse4.2"))) std::uint64_t bareThreeStreamCrc(const std::byte* p, std::size_t n) {
    const std::size_t lane = (n / 3) & ~std::size_t{7};
    std::uint64_t a = ~0u, b = ~0u, c = ~0u;
    for (std::size_t i = 0; i < lane; i += 8) {
        std::uint64_t x, y, z;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, p + lane + i, 8);
        std::memcpy(&z, p + 2 * lane + i, 8);
        a = _mm_crc32_u64(a, x);
        b = _mm_crc32_u64(b, y);
        c = _mm_crc32_u64(c, z);
    }
    for (std::size_t i = 3 * lane; i < n; ++i)
        a = _mm_crc32_u8(static_cast<std::uint32_t>(a), static_cast<std::uint8_t>(p[i]));
    return a ^ b ^ c;
}

// Hands out one buffer it was lent, without copying it: a stage's run over it costs what the stage costs.
class LentSource final : public base::runtime::Source {
public:
    explicit LentSource(Chunk& lent) : lent_(lent) {}
    std::optional<Chunk> next() override {
        if (given_) return std::nullopt;
        given_ = true;
        return std::move(lent_);
    }

private:
    Chunk& lent_;
    bool given_ = false;
};

// Runs the flow over `data` and gives the buffer back to it.
std::optional<std::string> runFlow(const DigestFlow& flow, Chunk& data) {
    auto run = flow.run(std::make_unique<LentSource>(data));
    while (auto c = run.source->next()) {
        benchmark::DoNotOptimize(c->data());
        data = std::move(*c);
    }
    return run.value.get();
}

void BM_Crc32cStage(benchmark::State& state) {
    Chunk data = payload();
    const auto flow = DigestCalculationStage::crc("CRC-32C");
    qev_bench::throughputRow(
        state, "blob CRC-32C stage vs bare 3-stream _mm_crc32_u64", data.size(),
        [&] {
            CrcDigestAlgorithm a("CRC-32C");
            a.update(data);
            benchmark::DoNotOptimize(a.digest());
        },
        [&] { benchmark::DoNotOptimize(bareThreeStreamCrc(data.data(), data.size())); });
    benchmark::DoNotOptimize(runFlow(flow, data));
}
BENCHMARK(BM_Crc32cStage)->Iterations(1)->Unit(benchmark::kMillisecond);

void digestRow(benchmark::State& state, const std::string& name, const EVP_MD* md) {
    Chunk data = payload();
    const auto flow = DigestCalculationStage::digest(name);
    qev_bench::throughputRow(
        state, "blob digest stage " + name + " vs bare EVP", data.size(),
        [&] { benchmark::DoNotOptimize(runFlow(flow, data)); },
        [&] {
            unsigned char out[EVP_MAX_MD_SIZE];
            unsigned int len = 0;
            EVP_MD_CTX* ctx = EVP_MD_CTX_new();
            EVP_DigestInit_ex(ctx, md, nullptr);
            EVP_DigestUpdate(ctx, data.data(), data.size());
            EVP_DigestFinal_ex(ctx, out, &len);
            EVP_MD_CTX_free(ctx);
            benchmark::DoNotOptimize(out[0]);
        });
}
void BM_DigestMd5(benchmark::State& state) {
    digestRow(state, "MD5", EVP_md5());
}
void BM_DigestSha1(benchmark::State& state) {
    digestRow(state, "SHA-1", EVP_sha1());
}
void BM_DigestSha256(benchmark::State& state) {
    digestRow(state, "SHA-256", EVP_sha256());
}
BENCHMARK(BM_DigestMd5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DigestSha1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DigestSha256)->Iterations(1)->Unit(benchmark::kMillisecond);

Chunk bareGzip(const Chunk& in, int level) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    Chunk out(deflateBound(&z, static_cast<uLong>(in.size())) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

std::size_t bareGunzip(const Chunk& in) {
    z_stream z{};
    inflateInit2(&z, 31);
    std::vector<unsigned char> step(64 * 1024);
    std::size_t total = 0;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = step.data();
        z.avail_out = static_cast<uInt>(step.size());
        rc = inflate(&z, Z_NO_FLUSH);
        total += step.size() - z.avail_out;
    }
    inflateEnd(&z);
    return total;
}

void BM_GzipCompress(benchmark::State& state) {
    const auto& data = payload();
    qev_bench::throughputRow(
        state, "GZip.compress (level 6) vs bare zlib deflate", data.size(),
        [&] { benchmark::DoNotOptimize(GZip::compress(data).size()); },
        [&] { benchmark::DoNotOptimize(bareGzip(data, 6).size()); }, 3, 0);
}
BENCHMARK(BM_GzipCompress)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GzipDecompress(benchmark::State& state) {
    const auto& data = payload();
    const auto packed = GZip::compress(data);
    qev_bench::throughputRow(
        state, "GZip.decompress vs bare zlib inflate (64 KiB steps)", data.size(),
        [&] { benchmark::DoNotOptimize(GZip::decompress(packed, TenMiB).size()); },
        [&] { benchmark::DoNotOptimize(bareGunzip(packed)); }, 5, 0);
}
BENCHMARK(BM_GzipDecompress)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr std::size_t UploadParts = 48;  // 480 MiB per upload

// Payload bytes given out by the upload's source and taken in by the server; the peak of their difference is what
// the volume holds.
std::atomic<std::size_t> pulledBytes{0};
std::atomic<std::size_t> drainedBytes{0};
std::atomic<std::size_t> peakHeld{0};

void notePeak() {
    const std::size_t pulled = pulledBytes.load();
    const std::size_t drained = drainedBytes.load();
    const std::size_t held = pulled > drained ? pulled - drained : 0;
    std::size_t seen = peakHeld.load();
    while (held > seen && !peakHeld.compare_exchange_weak(seen, held)) {
    }
}

// The library listens with a queue of five: with 16 or 32 connections opened at once, those beyond it wait a second
// for their first retry.
struct WideQueueServer : httplib::Server {
    void widenAcceptQueue() { ::listen(svr_sock_, SOMAXCONN); }
};

// Loopback blob v1 of the whole run: the API lookup, a multipart start whose links point back to it, part uploads
// whose bodies are drained and counted, a completion and a completed status.
struct BlobServer {
    WideQueueServer server;
    std::thread thread;
    std::string base;

    BlobServer() {
        server.set_keep_alive_max_count(100000000);
        server.set_tcp_nodelay(true);
        server.new_task_queue = [] { return new httplib::ThreadPool(128); };
        int port = server.bind_to_any_port("127.0.0.1");
        server.widenAcceptQueue();
        base = "http://127.0.0.1:" + std::to_string(port);
        server.Get(R"(/lookup/v1/.*)", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "[{\"api\":\"blob\",\"version\":\"v1\",\"baseURL\":\"" + base + "/blob/v1\",\"parameters\":{}}]",
                "application/json");
        });
        server.Post("/blob/v1/layers/l1/data/h/multiparts", [this](const httplib::Request&, httplib::Response& res) {
            auto link = [this](const std::string& path, const std::string& method) {
                return "{\"href\":\"" + base + path + "\",\"method\":\"" + method + "\"}";
            };
            res.set_content(
                "{\"links\":{\"uploadPart\":" + link("/up", "PUT") + ",\"complete\":" + link("/up/done", "PUT") +
                    ",\"status\":" + link("/up/status", "GET") + ",\"delete\":" + link("/up", "DELETE") + "}}",
                "application/json");
        });
        auto drain = [](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& reader) {
            reader([](const char*, std::size_t n) {
                drainedBytes += n;
                return true;
            });
            notePeak();
            res.set_header("ETag", "\"e\"");
            res.status = 200;
        };
        server.Put("/up", drain);
        server.Put("/anchor", drain);
        server.Put("/up/done", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        server.Get("/up/status", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"status\":\"completed\"}", "application/json");
        });
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
};

BlobServer& blobServer() {
    static BlobServer* s = new BlobServer();  // kept for the whole run
    return *s;
}

// The payload of one upload: the 10 MiB buffer handed out UploadParts times in chunks of 1 MiB, counted.
class CountedPayload final : public base::runtime::Source {
public:
    std::optional<Chunk> next() override {
        if (given_ == UploadParts * TenMiB) return std::nullopt;
        const auto& data = payload();
        const std::size_t at = given_ % TenMiB;
        Chunk c(data.begin() + static_cast<std::ptrdiff_t>(at),
                data.begin() + static_cast<std::ptrdiff_t>(at + (1u << 20)));
        given_ += c.size();
        pulledBytes += c.size();
        notePeak();
        return c;
    }

private:
    std::size_t given_ = 0;
};

struct Bearer final : HttpRequestSigner {
    base::runtime::Future<HttpRequest> sign(const HttpRequest& r) const override {
        HttpRequest s = r;
        s.headers.add("Authorization", "Bearer bench");
        return base::runtime::Future<HttpRequest>::ready(s);
    }
};

// One durable write volume over its own runtime, executor, lookup and handler, at the given parallelism and part
// size.
struct UploadPipeline {
    base::runtime::Runtime runtime{base::runtime::RuntimeOptions{"qev-bench", nullptr, 8}};
    ClientExecutionContext ctx = ClientExecutionContext::apply(runtime);
    std::shared_ptr<RequestExecutor> executor;
    std::shared_ptr<DefaultEndpointLocator> locator;
    std::shared_ptr<RequestResponseHandler> handler;
    std::shared_ptr<blobstore::durable::DurableWriteVolume> volume;

    UploadPipeline(int parallelism, std::size_t partSize, std::optional<std::string> digest = std::nullopt,
                   std::optional<std::string> crc = std::nullopt) {
        const auto& base = blobServer().base;
        auto section =
            base::config::Config::parseString(
                "request-executor { implementation = \"com.ostrel.platform.data.client.http.StdRequestExecutor\"\n"
                "max-redirects = 5\nhost-connection-pool { max-connections = 64, max-open-requests = 512 } }")
                .resolve();
        executor = RequestExecutor::fromConfig(section, ctx);
        auto lookup = base::config::Config::parseString("discovery-service-url = \"" + base + "\"").resolve();
        auto discovery = std::make_shared<DiscoveryService>(lookup, std::string("custom"), executor, std::nullopt,
                                                            RetryPolicyType::NormalRetryType, ctx, nullptr);
        locator = std::make_shared<DefaultEndpointLocator>(discovery, ctx, FiniteDuration(1, TimeUnit::Hours));
        handler = std::make_shared<RequestResponseHandler>(section, RetryPolicyType::NormalRetryType, std::nullopt,
                                                           executor, ctx);
        const auto catalog = ostrel::zri::ZRI::fromString("zri:ostrel:data:::demo");
        auto ext = std::make_shared<blobstore::BlobstoreClientExt>(static_cast<std::int32_t>(partSize),
                                                                   static_cast<std::int32_t>(3 * partSize), parallelism,
                                                                   RetryPolicyType::NormalRetryType, ctx, handler);
        auto service = std::make_shared<service::blobstore::DefaultDurableBlobstoreService>(
            catalog, HandlerSettings{locator, std::make_shared<Bearer>(), std::nullopt}, handler, ctx);
        volume = std::make_shared<blobstore::durable::DurableWriteVolume>(
            blobstore::durable::DurableWriteVolumeConfiguration{
                catalog, "demo", "l1", "application/octet-stream", false, std::move(digest), std::move(crc), {}},
            std::nullopt, ext, service);
    }
    ~UploadPipeline() {
        volume.reset();
        handler.reset();
        runtime.terminate(std::chrono::seconds(10));
    }
};

// Parts the anchor sent again after a failure, and the failure of a part that failed every time.
std::atomic<int> anchorResent{0};
std::string anchorFailure;
std::mutex anchorFailureMutex;

// The anchor: the same parts PUT with base::http, `parallelism` at a time, each from the shared buffer. A part whose
// connection fails (with 32 at once the loopback server resets a few) is sent again, as the pipeline's retries do.
void bareUpload(int parallelism, std::size_t partSize) {
    std::atomic<std::size_t> nextPart{0};
    std::vector<std::thread> threads;
    const std::size_t parts = UploadParts * TenMiB / partSize;
    for (int t = 0; t < parallelism; ++t) {
        threads.emplace_back([&nextPart, parts, partSize] {
            base::http::ClientSettings settings;
            settings.followRedirects = false;
            base::http::HttpClient client(settings);
            for (std::size_t part = nextPart++; part < parts; part = nextPart++) {
                const std::string_view data(reinterpret_cast<const char*>(payload().data()) + part * partSize % TenMiB,
                                            partSize);
                std::size_t at = 0;
                base::http::Request r;
                r.method = "PUT";
                r.url = blobServer().base + "/anchor";
                r.bodyLength = static_cast<std::int64_t>(data.size());
                r.bodySource = [&data, &at](char* buffer, std::size_t size) {
                    const std::size_t n = std::min(size, data.size() - at);
                    std::memcpy(buffer, data.data() + at, n);
                    at += n;
                    return n;
                };
                for (int attempt = 1;; ++attempt) {
                    at = 0;
                    try {
                        client.execute(r);
                        break;
                    } catch (const base::http::HttpError& e) {
                        if (attempt == 3) {
                            std::lock_guard lock(anchorFailureMutex);
                            anchorFailure = e.what();
                            return;
                        }
                        ++anchorResent;
                    }
                }
            }
        });
    }
    for (auto& t : threads) t.join();
}

void BM_MultipartUpload(benchmark::State& state) {
    const int parallelism = static_cast<int>(state.range(0));
    const std::size_t partSize = static_cast<std::size_t>(state.range(1)) << 20;
    UploadPipeline pipeline(parallelism, partSize);
    std::size_t peak = 0;
    qev_bench::throughputRow(
        state,
        "durable multipart upload, " + std::to_string(state.range(1)) + " MiB parts, parallelism " +
            std::to_string(parallelism) + " vs bare base::http PUT loop",
        UploadParts * TenMiB,
        [&] {
            pulledBytes = 0;
            drainedBytes = 0;
            peakHeld = 0;
            auto f = pipeline.volume->putBlob("h", std::make_unique<CountedPayload>(), false);
            try {
                f.get();
            } catch (const std::exception& e) {
                state.SkipWithError(e.what());
            }
            peak = std::max(peak, peakHeld.load());
        },
        [&] { bareUpload(parallelism, partSize); }, 3, 0);
    if (auto failure = std::exchange(anchorFailure, std::string()); !failure.empty()) {
        state.SkipWithError(("anchor: " + failure).c_str());
    }
    state.counters["anchorResent"] = anchorResent.exchange(0);
    state.counters["peakHeldMiB"] = static_cast<double>(peak) / static_cast<double>(1u << 20);
    state.counters["boundMiB"] = static_cast<double>(3 * partSize + (parallelism + 2) * partSize) / (1u << 20);
}
BENCHMARK(BM_MultipartUpload)
    ->Args({1, 10})
    ->Args({2, 10})
    ->Args({4, 10})
    ->Args({8, 10})
    ->Args({16, 10})
    ->Args({32, 10})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The bare MD5 and CRC-32C of one upload's bytes on one thread: EVP and the instruction loop.
void bareDigests() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    std::uint64_t crc = 0;
    for (std::size_t i = 0; i < UploadParts; ++i) {
        EVP_DigestUpdate(ctx, payload().data(), payload().size());
        crc ^= bareThreeStreamCrc(payload().data(), payload().size());
    }
    EVP_DigestFinal_ex(ctx, out, &len);
    EVP_MD_CTX_free(ctx);
    benchmark::DoNotOptimize(out[0]);
    benchmark::DoNotOptimize(crc);
}

// The upload of 10 MiB parts with the layer's MD5 checksum and CRC-32C, against the bare PUT loop (anchor 0) or
// against bare digests of the same bytes (anchor 1).
void BM_MultipartUploadWithDigests(benchmark::State& state) {
    const int parallelism = static_cast<int>(state.range(0));
    const bool againstDigests = state.range(1) == 1;
    UploadPipeline pipeline(parallelism, TenMiB, std::string("MD5"), std::string("CRC-32C"));
    qev_bench::throughputRow(
        state,
        "durable multipart upload with MD5 and CRC-32C, 10 MiB parts, parallelism " + std::to_string(parallelism) +
            (againstDigests ? " vs bare EVP MD5 + CRC-32C loop" : " vs bare base::http PUT loop"),
        UploadParts * TenMiB,
        [&] {
            auto f = pipeline.volume->putBlob("h", std::make_unique<CountedPayload>(), false);
            try {
                f.get();
            } catch (const std::exception& e) {
                state.SkipWithError(e.what());
            }
        },
        [&] {
            if (againstDigests) {
                bareDigests();
            } else {
                bareUpload(parallelism, TenMiB);
            }
        },
        3, 0);
    if (auto failure = std::exchange(anchorFailure, std::string()); !failure.empty()) {
        state.SkipWithError(("anchor: " + failure).c_str());
    }
}
BENCHMARK(BM_MultipartUploadWithDigests)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({32, 0})
    ->Args({1, 1})
    ->Args({32, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
