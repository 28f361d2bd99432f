// The data engine against its own layers, on one loopback server scripted as the platform (lookup, configuration,
// blob and ingest APIs): a 64 MiB partition payload read through the read engine against the bare read volume's
// getBlob of the same blob, and the stream publication of 1,000 small records through the write engine (CRC and
// digest per record, the window of 20) against the facade's publish of the same records already prepared. Reported,
// never asserted.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchRatio.h"
#include "base/config/ConfigLoader.h"
#include "base/runtime/Runtime.h"
#include "platform/data/client/engine/DataEngine.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"

using namespace ostrel::platform::data::client;

namespace {

// The payload size, 67,108,864 bytes, sets both the blob the server holds and the bytes per call
// that the read row divides by time, so the two cannot drift apart.
constexpr std::size_t BlobBytes = 64u << 20;
constexpr int Records = 1000;

// Builds the JSON of one layer by plain concatenation. Nothing is escaped, so id and type must not
// hold quotes or backslashes. extra is pasted right after the last member, so it must be empty or
// start with a comma.
std::string layer(const std::string& id, const std::string& type, const std::string& extra) {
    return R"({"id":")" + id + R"(","layerType":")" + type +
           R"(","volume":{"volumeType":"durable"},"partitioning":{"scheme":"generic"},"name":"n","summary":"s",)"
           R"("description":"d","contentType":"application/octet-stream","created":"2021-03-04T05:06:07Z")" +
           extra + "}";
}

// The scripted server. Its handlers and its thread capture this, so the object has to stay at one
// address for as long as the server runs.
struct Platform {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string blob;

    // The order matters: the port is bound first because the lookup answer carries it in each base
    // URL, the routes are added next, and the listening thread starts last. The constructor
    // returns once the server reports that it is running.
    Platform() : blob(BlobBytes, 'x') {
        port = server.bind_to_any_port("127.0.0.1");
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        std::string apis = "[";
        for (const auto& [api, version] : std::vector<std::pair<std::string, std::string>>{
                 {"config", "v1"}, {"blob", "v1"}, {"ingest", "v1"}, {"metadata", "v1"}, {"query", "v1"}}) {
            // The text starts as a single bracket of size 1, so the first entry gets no comma and
            // each later one does.
            if (apis.size() > 1) apis += ",";
            apis += R"({"api":")" + api + R"(","version":")" + version + R"(","baseURL":")" + base + "/" + api + "/" +
                    version + R"(","parameters":{}})";
        }
        apis += "]";
        const std::string catalog =
            R"({"version":3,"zri":"zri:ostrel:data:::demo","id":"demo","name":"N","summary":"S","description":"D",)"
            R"("created":"2021-03-04T05:06:07Z","layers":[)" +
            layer("ver", "versioned", "") + "," +
            layer("str", "stream", R"(,"ttl":600000,"digest":"SHA-256","crc":"CRC-32C")") + "]}";
        // apis is captured by value because it is a local of the constructor, while the handler
        // runs long after the constructor has returned.
        server.Get(R"(/lookup/v1/.*)",
                   [apis](const httplib::Request&, httplib::Response& r) { r.set_content(apis, "application/json"); });
        server.Get(R"(/config/v1/catalogs/.*)", [catalog](const httplib::Request&, httplib::Response& r) {
            r.set_content(catalog, "application/json");
        });
        // Reads the blob through this, so the closure holds no second copy of the 64 MiB.
        server.Get("/blob/v1/layers/ver/data/big", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(blob, "application/octet-stream");
        });
        server.Post(R"(/ingest/v1/layers/str/partitions)",
                    [](const httplib::Request&, httplib::Response& r) { r.set_content("{}", "application/json"); });
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    // stop comes before join: the thread sits in listen_after_bind until the server is stopped, so
    // joining first would wait forever.
    ~Platform() {
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// One runtime with the data client looking the platform up at the loopback server, with a fixed token.
struct Engines {
    // Declared before the runtime, so it is destroyed after it: the server still answers while the
    // destructor terminates the runtime.
    Platform platform;
    // A pointer, because the runtime is created only after the constructor body has set the
    // overrides.
    std::unique_ptr<base::runtime::Runtime> runtime;
    ostrel::zri::ZRI catalog = ostrel::zri::ZRI::fromString("zri:ostrel:data:::demo");
    Settings settings;

    Engines() {
        // Replaces HOME for the whole process, and it stays replaced after this object is gone, so
        // settings looked up through HOME do not come from the user's own folder.
        setenv("HOME", "/nonexistent-qev-bench-home", 1);
        const std::string prefix = "ostrel.platform.data-client.";
        base::config::ConfigOverrides overrides;
        overrides.setString(prefix + "request-signer.credentials.ostrel-token", "bench-token");
        overrides.setString(prefix + "endpoint-locator.discovery-service-env", "custom");
        overrides.setString(prefix + "endpoint-locator.discovery-service-url", platform.url());
        // Set before the settings are first requested for the new runtime. Each Engines binds its
        // own port, so the overrides are set anew each time with the current URL.
        DataClientSettingsExt::setConfigurationOverrides(overrides);
        runtime = std::make_unique<base::runtime::Runtime>(base::runtime::RuntimeOptions{"qev-bench", nullptr, 4});
        settings = DataClientSettingsExt::get(*runtime).defaultSettings();
    }
    ~Engines() { runtime->terminate(std::chrono::seconds(10)); }
    engine::DataEngineExt& ext() { return engine::DataEngineExt::get(*runtime); }
};

// Pulls chunks until the source is exhausted and drops each one after counting it, so the payload
// is never gathered in one buffer here.
std::size_t drainAll(base::runtime::Source& source) {
    std::size_t n = 0;
    while (auto c = source.next()) n += c->size();
    return n;
}

void BM_PartitionReadThroughTheEngine(benchmark::State& state) {
    Engines e;  // per benchmark: its runtime ends before the process's static registries do
    auto read = std::dynamic_pointer_cast<engine::ReadEngineImpl>(e.ext().readEngine(e.catalog, e.settings));
    model::ReferencePartition partition;
    partition.partition = "p";
    partition.layer = "ver";
    // The layer and the handle must match the blob route of the server, which ends in
    // layers/ver/data/big.
    partition.dataHandle = "big";
    // Taken from the engine under test, so both sides run on the same runtime and settings.
    auto volume = read->blobstoreApis().at("ver");
    // With a sample length of 0 each sample is one call: one warm-up and five samples per side, 12
    // reads in all. A read of 0.1 s gives 67,108,864 / 0.1, shown as 671 MB/s.
    qev_bench::throughputRow(
        state, "partition payload read (64 MiB, engine vs bare volume getBlob)", BlobBytes,
        [&] {
            // The source is drained inside the timed call, so bytes that arrive after the future
            // is ready are counted too.
            auto source = read->getDataAsSource(partition, model::ByteRange::all()).get();
            benchmark::DoNotOptimize(drainAll(*source));
        },
        [&] {
            auto blob = volume->getBlob("big", model::ByteRange::all(), true).get();
            auto source = blob.source->takeSource();
            benchmark::DoNotOptimize(drainAll(*source));
        },
        5, 0);
}
// A second iteration would repeat the whole measurement, overwrite the counters and append another
// row.
BENCHMARK(BM_PartitionReadThroughTheEngine)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StreamPublishThroughTheEngine(benchmark::State& state) {
    Engines e;  // per benchmark: its runtime ends before the process's static registries do
    auto write = e.ext().writeEngine(e.catalog, std::make_shared<engine::UUIDBlobIdGenerator>(), e.settings);
    auto publishApi = e.ext().dataClient().publishApi(e.catalog, e.settings);
    // Both lists are filled in one loop before the timing starts, so the two sides publish the
    // same ids, layer and bytes.
    std::vector<facade::NewPartition> input;
    std::vector<facade::PublishPartition> prepared;
    for (int i = 0; i < Records; ++i) {
        // Each text is 36 to 38 bytes long, depending on the digits of i, so the cost per record
        // outweighs the cost per byte.
        const std::string text = "record " + std::to_string(i) + " with a few bytes of payload";
        auto bytes = std::make_shared<const facade::newpartition::Bytes>(
            reinterpret_cast<const std::byte*>(text.data()),
            reinterpret_cast<const std::byte*>(text.data()) + text.size());
        facade::NewPartition p;
        p.partition = "p" + std::to_string(i);
        p.layer = "str";
        p.data = facade::NewPartition::ByteArrayData{bytes};
        input.push_back(p);
        facade::StreamPublishPartition s;
        s.partition = p.partition;
        s.layer = "str";
        s.data = *bytes;
        // Fixed text, not computed from the bytes. The scripted server answers without looking at
        // it, so the facade side carries these fields without paying for a digest.
        s.checksum = "0";
        s.crc = "0";
        prepared.push_back(s);
    }
    // A call counts as 1,000 units, so 0.05 s per call gives 20,000 rec/s. Making the list object
    // is inside the timed call on both sides.
    qev_bench::rateRow(
        state, "stream publish of 1,000 small records (engine vs facade publish)", Records,
        qev_bench::RateFormat{"records_per_s", 1, 1, " rec/s"},
        [&] { write->publish(std::make_shared<engine::NewPartitionList>(input)).get(); },
        [&] { publishApi->publish(std::make_shared<facade::PublishPartitionList>(prepared)).get(); }, 5, 0);
}
BENCHMARK(BM_StreamPublishThroughTheEngine)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
