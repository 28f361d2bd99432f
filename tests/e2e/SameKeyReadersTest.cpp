// Readers of a key of a `qev local server` beside a writer of the same key, in a catalog file and in memory: every
// answer is one of the versions that were put, whole, or a 404 where the writer deletes the key.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/local/server/LargeBlobKinds.h"
#include "platform/data/local/server/config/ConfigTestSupport.h"
#include "support/BackgroundProcess.h"
#include "support/Polling.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace same_key_readers_test {

namespace {

namespace fs = std::filesystem;
namespace servertest = ostrel::platform::data::local::servertest;
namespace configtest = ostrel::platform::data::local::configtest;
using ostrel::platform::data::local::dataservice::db::blob::PieceBytes;
using Type = ostrel::platform::data::local::dataservice::db::model::Config::LayerType;

constexpr std::size_t Readers = 4;
constexpr std::size_t Versions = 4;
constexpr std::size_t MultipartParts = 16;
// The objects of the layer that the layer's deletion takes away under its readers.
constexpr std::size_t LayerObjects = 8;
// How long the readers and the writer go on at least, and how much each has done at least by then; neither is a
// figure under test, only the work that makes a faulty server likely to show.
constexpr auto CellTime = std::chrono::seconds(3);
constexpr int LeastAnswersPerReader = 4;
constexpr int LeastWrites = 4;
// The end of a cell whose server has not done that much by then (one whose writes wait behind its readers).
constexpr auto CellBound = std::chrono::seconds(30);

enum class Storage { InAFile, InMemory };

enum class Writer {
    PutLoop,            // PUTs of the versions in turn
    DeleteThenPutLoop,  // a DELETE of the key, then a PUT of the next version
    MultipartLoop,      // multipart uploads of the versions in turn, each completed over the key
    LayerDelete,        // the deletion of the layer of many objects, once
};

// A kind of blob of `size` bytes at a key of the API of `api` (its layer, its path).
struct Kind {
    std::string name;
    servertest::PiecedKind api;
    std::uint64_t size;
    std::vector<Writer> writers;
};

const servertest::PiecedKind& apiOf(const std::string& layer) {
    const auto& kinds = servertest::piecedKinds();
    return *std::find_if(kinds.begin(), kinds.end(), [&](const auto& kind) { return kind.layer == layer; });
}

// A durable blob by data handle (blob API v1) of the index layer "idx": a versioned layer takes a handle once and
// deletes none, an index layer deletes one, which a PUT may then take again.
servertest::PiecedKind durableOfAnIndexLayer() {
    auto kind = apiOf("ver");
    kind.name = "durable blob of an index layer";
    kind.layer = "idx";
    return kind;
}

const std::vector<Kind>& kinds() {
    using enum Writer;
    static const std::vector<Kind> all = {
        {"VolatileBlob512KiB", apiOf("vol"), 512 * 1024, {PutLoop, DeleteThenPutLoop}},
        {"VolatileBlobPieced", apiOf("vol"), 2 * PieceBytes + 1, {PutLoop, DeleteThenPutLoop}},
        {"DurableBlobPieced", durableOfAnIndexLayer(), 2 * PieceBytes + 1, {DeleteThenPutLoop}},
        {"Object512KiB", apiOf("obj"), 512 * 1024, {PutLoop, DeleteThenPutLoop, MultipartLoop, LayerDelete}},
        {"Object4MiB", apiOf("obj"), 4 * PieceBytes, {PutLoop, DeleteThenPutLoop, MultipartLoop, LayerDelete}}};
    return all;
}

struct Cell {
    Storage storage;
    std::size_t kind;
    Writer writer;

    const Kind& of() const { return kinds()[kind]; }
    bool deletes() const { return writer == Writer::DeleteThenPutLoop || writer == Writer::LayerDelete; }
};

std::string nameOf(Storage storage) {
    return storage == Storage::InAFile ? "InAFile" : "InMemory";
}

std::string nameOf(Writer writer) {
    switch (writer) {
        case Writer::PutLoop:
            return "PutLoop";
        case Writer::DeleteThenPutLoop:
            return "DeleteThenPutLoop";
        case Writer::MultipartLoop:
            return "MultipartLoop";
        case Writer::LayerDelete:
            return "LayerDelete";
    }
    return "unknown";
}

std::string nameOf(const Cell& cell) {
    return nameOf(cell.storage) + "_" + cell.of().name + "_" + nameOf(cell.writer);
}

void PrintTo(const Cell& cell, std::ostream* out) {
    *out << nameOf(cell);
}

std::vector<Cell> cells() {
    std::vector<Cell> all;
    for (const auto storage : {Storage::InAFile, Storage::InMemory}) {
        for (std::size_t kind = 0; kind < kinds().size(); ++kind) {
            for (const auto writer : kinds()[kind].writers) all.push_back({storage, kind, writer});
        }
    }
    return all;
}

// The classes of an answer of a reader, in the order of the report.
enum Class { Whole, NotFound, ServerError, Conflict, OtherStatus, Cut, Zeros, Unwritten, NoAnswer, Classes };

constexpr std::array<const char*, Classes> ClassNames = {
    "whole", "404", "500", "409", "other status", "cut", "zeros", "bytes no PUT wrote", "no answer"};

std::uint64_t seedOf(std::size_t version) {
    return 101 + version;
}

// The versions of a kind: `Versions` patterns of its size, each of a seed of its own.
std::vector<std::string> versionsOf(const Kind& kind) {
    std::vector<std::string> versions;
    for (std::size_t v = 0; v < Versions; ++v) versions.push_back(servertest::pattern(kind.size, seedOf(v)));
    return versions;
}

// What a GET got: the status and the bytes that came, and how it failed when it did not end.
struct Answer {
    int status = 0;
    std::string body;
    std::optional<httplib::Error> failed;
};

Answer get(httplib::Client& client, const std::string& path, std::size_t expected) {
    Answer answer;
    answer.body.reserve(expected);
    const auto got = client.Get(
        path,
        [&](const httplib::Response& response) {
            answer.status = response.status;
            return true;
        },
        [&](const char* data, std::size_t length) {
            answer.body.append(data, length);
            return true;
        });
    if (!got) answer.failed = got.error();
    return answer;
}

// What an answer was, and how, for the report.
std::pair<Class, std::string> classify(const Answer& got, const std::vector<std::string>& versions) {
    const auto size = versions.front().size();
    const auto& body = got.body;
    const auto counted = std::to_string(body.size()) + " of " + std::to_string(size) + " bytes";
    if (got.failed) {
        const auto how = " (" + httplib::to_string(*got.failed) + ")";
        if (got.status == 0) return {NoAnswer, "no status" + how};
        if (got.status == 200) return {Cut, "200, and the body ended after " + counted + how};
        return {NoAnswer, std::to_string(got.status) + ", and the body ended" + how};
    }
    const auto said = [&] { return std::to_string(got.status) + " " + body.substr(0, 200); };
    switch (got.status) {
        case 200:
            break;
        case 404:
            return {NotFound, said()};
        case 500:
            return {ServerError, said()};
        case 409:
            return {Conflict, said()};
        default:
            return {OtherStatus, said()};
    }
    const auto zeros = std::all_of(body.begin(), body.end(), [](char c) { return c == '\0'; });
    if (body.size() < size) return {Cut, "200 with " + counted + (zeros ? ", all zeros" : "")};
    if (body.size() == size) {
        if (std::find(versions.begin(), versions.end(), body) != versions.end()) return {Whole, ""};
        if (zeros) return {Zeros, "200 with " + counted + ", all zeros"};
    }
    // The version it follows longest, and where it leaves it.
    std::size_t closest = 0;
    std::size_t same = 0;
    for (std::size_t v = 0; v < versions.size(); ++v) {
        const auto n = static_cast<std::size_t>(
            std::mismatch(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(std::min(body.size(), size)),
                          versions[v].begin())
                .first -
            body.begin());
        if (n > same) {
            same = n;
            closest = v;
        }
    }
    return {Unwritten,
            "200 with " + counted + ", as version " + std::to_string(closest) + " up to byte " + std::to_string(same)};
}

// The answers of the readers by class, with the first of each class.
struct Tally {
    std::array<int, Classes> counts{};
    std::array<std::string, Classes> first;

    void add(Class c, std::string how) {
        if (counts[c]++ == 0) first[c] = std::move(how);
    }
    void add(const Tally& other) {
        for (std::size_t c = 0; c < Classes; ++c) {
            if (counts[c] == 0) first[c] = other.first[c];
            counts[c] += other.counts[c];
        }
    }
    int failing(bool notFoundAllowed) const {
        int n = 0;
        for (std::size_t c = 0; c < Classes; ++c) {
            if (c != Whole && (c != NotFound || !notFoundAllowed)) n += counts[c];
        }
        return n;
    }
    std::string text() const {
        std::string out;
        for (std::size_t c = 0; c < Classes; ++c) {
            out += (c == 0 ? "" : ", ") + std::string(ClassNames[c]) + " " + std::to_string(counts[c]);
        }
        for (std::size_t c = 0; c < Classes; ++c) {
            if (c != Whole && counts[c] > 0) out += "\n  first " + std::string(ClassNames[c]) + ": " + first[c];
        }
        return out;
    }
};

// The writes of the writer (each request of it), and the first that failed.
struct WriterLog {
    int requests = 0;
    int failed = 0;
    std::string firstFailure;

    // Whether `got` is a success (2xx); otherwise counts it as a failure of `what`.
    bool check(const httplib::Result& got, const std::string& what) {
        ++requests;
        if (got && got->status >= 200 && got->status < 300) return true;
        fail(what + ": " +
             (got ? std::to_string(got->status) + " " + got->body.substr(0, 200) : httplib::to_string(got.error())));
        return false;
    }
    void fail(std::string how) {
        if (failed++ == 0) firstFailure = std::move(how);
    }
    std::string text() const {
        return "writer: " + std::to_string(requests) + " requests, " + std::to_string(failed) + " failed" +
               (failed > 0 ? "\n  first failed: " + firstFailure : "");
    }
};

// A client of the configuration API (catalog names hold colons, sent as they are).
httplib::Client configClient(const std::string& url) {
    auto client = servertest::guardedClient(url);
    client.set_url_encode(false);
    return client;
}

// Why a write of the configuration API or its job failed; empty when the job succeeded.
std::string jobFailure(httplib::Client& client, const httplib::Result& written) {
    const auto said = [](const httplib::Result& got) {
        return got ? std::to_string(got->status) + " " + got->body.substr(0, 200) : httplib::to_string(got.error());
    };
    if (!written || written->status != 202) return "answered " + said(written);
    const auto link = configtest::pathOf(configtest::text(boost::json::parse(written->body), "href"));
    auto status = client.Get(link);
    support::pollUntil(
        [&] {
            status = client.Get(link);
            return !status || status->status != 202;
        },
        support::BackgroundWorkLimit, std::chrono::milliseconds(10));
    boost::system::error_code failed;
    const auto body = status ? boost::json::parse(status->body, failed) : boost::json::value();
    if (status && !failed && body.is_object() && configtest::text(body, "status") == "success") return "";
    return "its job's status " + said(status);
}

class SameKeyReaders : public ::testing::TestWithParam<Cell> {
protected:
    void SetUp() override {
        const auto& cell = GetParam();
        if (cell.storage == Storage::InAFile) {
            auto layers = servertest::piecedLayers();
            layers.push_back(servertest::octetLayer("idx", Type::Index));
            servertest::writeCatalogFile(catalogs(), "cat", layers);
        }
        start();
        ASSERT_FALSE(url_.empty()) << server_->err();
        if (cell.storage == Storage::InMemory) {
            ASSERT_NO_FATAL_FAILURE(createCatalogInMemory());
        }
        versions_ = versionsOf(cell.of());
    }
    void TearDown() override {
        if (server_) {
            EXPECT_EQ(server_->interruptAndWait(), 0) << server_->err();
        }
    }

    fs::path catalogs() const { return home_.path() / "catalogs"; }

    void start() {
        const auto folder = home_.path() / "server";
        fs::create_directories(folder);
        auto env = qev::test::localEnvironment(home_.path(), catalogs());
        if (GetParam().storage == Storage::InMemory) {
            env["QEV_CONFIG"] =
                home_.write("memory.conf", "ostrel.platform.data-local { memory-mode = true }\n").string();
        }
        server_ = std::make_unique<qev::test::Background>(
            qev::test::QevRunner::fromEnvironment("QEV_BINARY").binary(),
            std::vector<std::string>{"local", "server", "--offline-mode", "--port", "0", "--quiet"}, env, folder);
        if (server_->waitForOutput("\n")) {
            const auto out = server_->out();
            url_ = out.substr(0, out.find_first_of("\r\n"));
        }
    }

    // The catalog "cat" with the layers of the kinds, made through the configuration API.
    void createCatalogInMemory() {
        const auto octets = R"(,"contentType":"application/octet-stream")";
        const auto layers = configtest::layerBody("vol", "volatile", octets) + "," +
                            configtest::layerBody("idx", "index", octets) + "," +
                            configtest::layerBody("obj", "objectstore", octets);
        auto config = configClient(url_);
        ASSERT_EQ(jobFailure(config, config.Post("/config/v1/catalogs", configtest::catalogBody("cat", layers),
                                                 "application/json")),
                  "");
    }

    std::string path(const std::string& key) const { return GetParam().of().api.path("cat", key); }

    httplib::Result put(httplib::Client& client, const std::string& key, std::size_t version) const {
        return servertest::putPattern(client, path(key), GetParam().of().size, seedOf(version), false);
    }

    // A multipart upload of a version at the key, completed.
    void uploadInParts(httplib::Client& client, const std::string& key, std::size_t version, WriterLog& log) const {
        const auto started =
            client.Post(path(key), R"({"contentType":"application/octet-stream"})", "application/json");
        if (!log.check(started, "multipart start")) return;
        boost::system::error_code failed;
        const auto body = boost::json::parse(started->body, failed);
        const auto token = failed ? std::string() : configtest::text(body, "multipartToken");
        if (token.empty()) {
            log.fail("multipart start without a token: " + started->body.substr(0, 200));
            return;
        }
        const auto& kind = GetParam().of().api;
        const auto upload = kind.api + "/catalogs/cat/layers/" + kind.layer + "/keysMultipart/" + token;
        const auto& bytes = versions_[version];
        const auto partBytes = (bytes.size() + MultipartParts - 1) / MultipartParts;
        for (std::size_t part = 0; part * partBytes < bytes.size(); ++part) {
            const auto slice = bytes.substr(part * partBytes, partBytes);
            if (!log.check(client.Post(upload + "/parts?partNumber=" + std::to_string(part + 1), slice,
                                       "application/octet-stream"),
                           "part " + std::to_string(part + 1))) {
                return;
            }
        }
        log.check(client.Put(upload, "{}", "application/json"), "multipart completion");
    }

    // The layer's deletion, once the readers have answers.
    void deleteLayer(WriterLog& log, const std::atomic<int>& answers) const {
        support::pollUntil([&] { return answers >= static_cast<int>(Readers) * 2; }, support::BackgroundWorkLimit,
                           std::chrono::milliseconds(1));
        auto config = configClient(url_);
        const auto deletion = config.Delete(configtest::catalogPath("cat") + "/layers/" + GetParam().of().api.layer);
        ++log.requests;
        if (const auto failure = jobFailure(config, deletion); !failure.empty()) log.fail("layer deletion: " + failure);
    }

    qev::test::TempDir home_;
    std::unique_ptr<qev::test::Background> server_;
    std::string url_;
    std::vector<std::string> versions_;
};

TEST_P(SameKeyReaders, EveryAnswerIsAVersionPutWholeOrNotFoundWhereTheWriterDeletes) {
    const auto& cell = GetParam();
    auto setup = servertest::guardedClient(url_);
    std::vector<std::string> keys;
    if (cell.writer == Writer::LayerDelete) {
        for (std::size_t i = 0; i < LayerObjects; ++i) {
            keys.push_back("many-" + std::to_string(i));
            const auto stored = put(setup, keys.back(), i % Versions);
            ASSERT_TRUE(stored && stored->status == 200)
                << (stored ? stored->body : httplib::to_string(stored.error()));
        }
    } else {
        keys.push_back("same");
        const auto stored = put(setup, keys.back(), 0);
        ASSERT_TRUE(stored && stored->status == 200) << (stored ? stored->body : httplib::to_string(stored.error()));
    }

    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    std::array<std::atomic<int>, Readers> answered{};
    std::vector<Tally> tallies(Readers);
    std::vector<std::thread> readers;
    for (std::size_t r = 0; r < Readers; ++r) {
        readers.emplace_back([&, r] {
            auto client = servertest::guardedClient(url_);
            client.set_keep_alive(true);
            client.set_decompress(false);
            for (std::size_t i = r; !stop; ++i) {
                const auto got = get(client, path(keys[i % keys.size()]), cell.of().size);
                auto [c, how] = classify(got, versions_);
                tallies[r].add(c, std::move(how));
                ++answered[r];
                ++answers;
            }
        });
    }
    WriterLog log;
    std::atomic<int> writes{0};
    std::atomic<bool> written{false};
    std::thread writer([&] {
        auto client = servertest::guardedClient(url_);
        client.set_keep_alive(true);
        if (cell.writer == Writer::LayerDelete) {
            deleteLayer(log, answers);
        } else {
            for (std::size_t i = 1; !stop; ++i, ++writes) {
                const auto version = i % Versions;
                if (cell.writer == Writer::DeleteThenPutLoop) log.check(client.Delete(path("same")), "DELETE");
                if (cell.writer == Writer::MultipartLoop) {
                    uploadInParts(client, "same", version, log);
                } else {
                    log.check(put(client, "same", version), "PUT of version " + std::to_string(version));
                }
            }
        }
        written = true;
    });
    const auto began = std::chrono::steady_clock::now();
    const auto enough = [&] {
        if (std::chrono::steady_clock::now() - began < CellTime) return false;
        if (cell.writer == Writer::LayerDelete ? !written : writes < LeastWrites) return false;
        return std::all_of(answered.begin(), answered.end(),
                           [](const std::atomic<int>& n) { return n >= LeastAnswersPerReader; });
    };
    support::pollUntil(enough, CellBound, std::chrono::milliseconds(10));
    stop = true;
    writer.join();
    for (auto& reader : readers) reader.join();

    Tally tally;
    for (const auto& each : tallies) tally.add(each);
    const auto report = tally.text() + "\n" + log.text();
    // The readers had this many answers before the layer's deletion was sent.
    if (cell.writer == Writer::LayerDelete) {
        EXPECT_GE(tally.counts[Whole], static_cast<int>(2 * Readers)) << report;
    }
    EXPECT_GE(answers, static_cast<int>(Readers) * LeastAnswersPerReader) << report;
    const bool sound = tally.failing(cell.deletes()) == 0 && log.failed == 0;
    EXPECT_TRUE(sound) << report;
    if (sound) std::cout << "[ counts   ] " << report << "\n";
}

INSTANTIATE_TEST_SUITE_P(Cells, SameKeyReaders, ::testing::ValuesIn(cells()),
                         [](const ::testing::TestParamInfo<Cell>& info) { return nameOf(info.param); });

}  // namespace

}  // namespace same_key_readers_test
