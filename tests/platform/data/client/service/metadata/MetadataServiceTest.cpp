// The metadata client against scripted servers: requests and judgements, streamed listings in flat memory,
// resumption of broken listings, and volatile paging through absolute links.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "../../pipeline/PipelineFixture.h"
#include "platform/data/client/json/CustomJsonFraming.h"
#include "platform/data/client/service/metadata/DefaultMetadataService.h"

namespace ostrel::platform::data::client::service::metadata {
namespace {

// The most a loopback connection's kernel buffers may hold, its receive buffer and its send buffer at their largest
// (Linux's own limits, which machines set apart; 6 and 4 MiB where they cannot be read).
std::size_t kernelBuffering() {
    // A tcp_rmem or tcp_wmem file holds three numbers, of which the last is the largest buffer
    // size: "4096 131072 6291456" gives 6291456. A file that cannot be opened, or that yields
    // fewer than three numbers, puts the stream in a failed state, and the fallback is returned
    // instead.
    const auto largest = [](const char* file, std::size_t fallback) {
        std::ifstream in(file);
        std::size_t least = 0, initial = 0, most = 0;
        return in >> least >> initial >> most ? most : fallback;
    };
    return largest("/proc/sys/net/ipv4/tcp_rmem", 6u << 20) + largest("/proc/sys/net/ipv4/tcp_wmem", 4u << 20);
}

using support::RecordedRequest;
using support::Reply;
using testing::queryParam;

// One listing element; every third carries optional members and an unknown one.
std::string element(std::size_t i) {
    // The closing brace is left off until the return, so that the optional members can still be
    // appended.
    std::string e = R"({"version":1,"partition":"p)" + std::to_string(i) + R"(","layer":"L1","dataHandle":"h)" +
                    std::to_string(i) + "\"";
    // Index 0 counts as a third as well, so element(0) carries these members. The nested object
    // and array in "extra" mean that an element does not end at its first closing brace or
    // bracket.
    if (i % 3 == 0) e += R"(,"crc":"c","dataSize":)" + std::to_string(i) + R"(,"extra":{"a":[1,2]})";
    return e + "}";
}

// Builds a whole body in memory. The comma goes before each element except the first: listing(2)
// gives {"partitions":[{...},{...}]}, and listing(0) would give an empty array.
std::string listing(std::size_t n) {
    std::string out = R"({"partitions":[)";
    for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + element(i);
    return out + "]}";
}

// A second loopback server for the listing bodies that the fake platform cannot stream.
struct StreamServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // With no routes given here, a test adds its handlers to `server` itself before it sends its
    // request.
    StreamServer() : StreamServer([](httplib::Server&) {}) {}
    // `routes` registers the handlers before the server starts to listen.
    explicit StreamServer(const std::function<void(httplib::Server&)>& routes) {
        routes(server);
        // One request per connection: a connection the client keeps alive would hold stop() for the keep-alive time.
        server.set_keep_alive_max_count(1);
        // The port is bound on the constructing thread, before the listening thread starts, so
        // url() already names the real port when the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        // The thread keeps `this`, so the object must stay where it was built. The declared
        // destructor and the thread member rule out moving and copying it.
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    // stop() has to come before join(): listen_after_bind() blocks its thread until the server is
    // stopped, and joining first would wait for it without end.
    ~StreamServer() {
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// The service finds the metadata API through the lookup answer of `fake`. Whichever server that
// answer names as baseURL receives the metadata requests, so a test changes servers by replacing
// the lookup answer alone.
struct MetadataServiceTest : testing::PipelineFixture {
    StreamServer stream;
    std::shared_ptr<DefaultMetadataService> service;
    // A path without a host: handlers on `fake` are registered under it, and the lookup answer
    // puts fake.url() in front of it.
    std::string metadataBase;

    void SetUp() override {
        PipelineFixture::SetUp();
        metadataBase = "/metadata/v1/catalogs/zri:ostrel:data:::demo";
        fake.on("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis",
                Reply::json(R"([{"api":"metadata","version":"v1","baseURL":")" + fake.url() + metadataBase +
                            R"(","parameters":{}}])"));
        // The deleter does nothing because the fixture's `handler` keeps the ownership. An
        // ordinary shared_ptr made from handler.get() would delete the object a second time.
        std::shared_ptr<HttpHandler> h(handler.get(), [](HttpHandler*) {});
        service = std::make_shared<DefaultMetadataService>(h, ctx);
    }

    // Points the catalog's metadata API at a stream server (the fixture's by default).
    void useStreamServer() { useStreamServer(stream); }
    // Registers a new answer for the lookup path already set in SetUp, so it is called before the
    // service is asked for anything. The base URL ends in /meta, hence handlers on the stream
    // server sit under paths such as /meta/layers/L1/partitions.
    void useStreamServer(const StreamServer& server) {
        fake.on("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis",
                Reply::json(R"([{"api":"metadata","version":"v1","baseURL":")" + server.url() +
                            R"(/meta","parameters":{}}])"));
    }

    // Gives the recorded requests in their order without the lookups, so that index 0 is the first
    // metadata request whatever lookups went before it.
    std::vector<RecordedRequest> apiRequests() {
        std::vector<RecordedRequest> out;
        for (auto& r : fake.requests()) {
            // Searching backwards from position 0 can match only at the start of the path, which
            // makes this a prefix test.
            if (r.path.rfind("/lookup/", 0) != 0) out.push_back(r);
        }
        return out;
    }

    // Drives the future to its end and returns its value. A failed future throws from get(), which
    // fails the test that called this; use failure() where the error itself is wanted.
    template <class T>
    T await(base::runtime::Future<T> f) {
        return drive(std::move(f)).get();
    }

    // Returns the message of the exception with which the future ends. Success gives the text "no
    // failure" rather than an empty string, so a comparison with an expected message fails and
    // shows why.
    template <class T>
    std::string failure(base::runtime::Future<T> f) {
        drive(f);
        try {
            f.get();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }

    // Opens the L1 listing with no additional fields and no partition filter. The records, and
    // failures in the middle of the body, come later from next() on the returned source.
    std::shared_ptr<PartitionSource> partitions(std::int64_t version = 5) {
        return await(service->getPartitions(catalog, settings(), version, "L1", model::VersionedLayerContext::DEFAULT,
                                            {}, std::nullopt));
    }
};

// The calls below are matched to the rows of `expected` by position. A call that is added or moved
// needs its row at the same place.
TEST_F(MetadataServiceTest, VersionRequestsAndTheirJudgements) {
    const auto& b = metadataBase;
    fake.on("GET", b + "/versions/latest", Reply::json(R"({"version":12})"));
    // A 404 here means that there is no minimum version, and the call gives nullopt instead of
    // failing.
    fake.on("GET", b + "/versions/minimum", Reply::json("", 404));
    fake.on("GET", b + "/versions",
            Reply::json(R"({"versions":[{"version":2,"timestamp":9,"dependencies":[{"zri":"zri:ostrel:data:::x",)"
                        R"("version":1,"direct":true}],"partitionCounts":{"L1":4}}]})"));
    fake.on("GET", b + "/layerVersions",
            Reply::json(R"({"version":2,"layerVersions":[{"layer":"L1","version":2,"timestamp":9}]})"));
    fake.on("POST", b + "/versions/minimum", Reply::json("", 204));
    fake.on("GET", b + "/layers/L1/changes/parts", Reply::json(R"({"parts":["b","a"]})"));
    fake.on("GET", b + "/layers/a-b_c/partitions/parts", Reply::json(R"({"parts":[]})"));

    // Without a start version the request carries startVersion=-1, while a given one, such as -5
    // in the next call, is sent unchanged.
    EXPECT_EQ(await(service->getLatestVersion(catalog, settings(), std::nullopt)), std::optional<std::int64_t>(12));
    EXPECT_EQ(await(service->getLatestVersion(catalog, settings(), -5)), std::optional<std::int64_t>(12));
    EXPECT_EQ(await(service->getMinimumVersion(catalog, settings())), std::nullopt);
    auto versions = await(service->getVersions(catalog, settings(), 3, 7));
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].dependencies[0].zri.toString(), "zri:ostrel:data:::x");
    EXPECT_EQ(versions[0].partitionCounts.at("L1"), 4);
    EXPECT_EQ(await(service->getLayerVersions(catalog, settings(), 2)).layerVersions[0].layer, "L1");
    await(service->setMinimumVersion(catalog, 0, settings()));
    // The parts come back in the server's order, "b" before "a", not sorted.
    EXPECT_EQ(await(service->getChangesParts(catalog, "L1", 4, settings())).parts,
              (std::vector<std::string>{"b", "a"}));
    // The hyphen and underscore of the layer name must reach the path unescaped, and a part count
    // of 0 is sent as it is, not left out.
    EXPECT_TRUE(await(service->getPartitionsParts(catalog, "a-b_c", 0, settings())).parts.empty());

    struct Expected {
        std::string method, path, query, body;
    } expected[] = {
        {"GET", b + "/versions/latest", "startVersion=-1", ""},
        {"GET", b + "/versions/latest", "startVersion=-5", ""},
        {"GET", b + "/versions/minimum", "", ""},
        {"GET", b + "/versions", "startVersion=3&endVersion=7", ""},
        {"GET", b + "/layerVersions", "version=2", ""},
        {"POST", b + "/versions/minimum", "", R"({"version":0})"},
        {"GET", b + "/layers/L1/changes/parts", "numRequestedParts=4", ""},
        {"GET", b + "/layers/a-b_c/partitions/parts", "numRequestedParts=0", ""},
    };
    auto got = apiRequests();
    // An assertion rather than an expectation, since the loop below indexes `expected` with the
    // count of requests received.
    ASSERT_EQ(got.size(), std::size(expected));
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The query is compared without its last parameter, dscid. In "startVersion=-1&dscid=..."
        // dscid begins at 16, and cutting at 15 also drops the ampersand. Where dscid is the whole
        // query its position is 0; taking 1 from that would wrap round and keep the entire string,
        // so the length is set to 0 instead.
        auto dscid = got[i].query.rfind("dscid=");
        ASSERT_NE(dscid, std::string::npos);
        EXPECT_EQ(got[i].method, expected[i].method) << i;
        EXPECT_EQ(got[i].path, expected[i].path) << i;
        EXPECT_EQ(got[i].query.substr(0, dscid == 0 ? 0 : dscid - 1), expected[i].query) << i;
        EXPECT_EQ(got[i].body, expected[i].body) << i;
    }
}

// The messages are compared whole, so a change of wording or punctuation in the service shows up
// here. A 204 is a failure for these GET requests, although setMinimumVersion takes it as success
// in the test above.
TEST_F(MetadataServiceTest, StatusFailuresKeepTheirPrescribedTexts) {
    const auto& b = metadataBase;
    fake.on("GET", b + "/versions/latest", Reply::json("", 204));
    fake.on("GET", b + "/versions/minimum", Reply::json("", 204));
    fake.on("GET", b + "/versions", Reply::json("gone", 404));
    fake.on("POST", b + "/versions/minimum", Reply::json("no", 403));
    fake.on("GET", b + "/layers/L1/changes/parts", Reply::json("", 204));
    fake.on("GET", b + "/layers/L1/partitions/parts", Reply::json("", 204));
    fake.on("GET", b + "/layerVersions", Reply::json("", 204));
    fake.on("GET", b + "/layers/L1/partitions", Reply::json("", 204));
    // The shared end of the messages for an empty 204 answer. The status appears twice, and the
    // string ends in "Body: " with its space because the body is empty.
    const std::string nc = "204 No Content. Status Code: 204 No Content, Body: ";
    EXPECT_EQ(failure(service->getLatestVersion(catalog, settings(), std::nullopt)),
              "get latest version request failed with unexpected status code " + nc);
    // The minimum version's failure names the latest version, as prescribed.
    EXPECT_EQ(failure(service->getMinimumVersion(catalog, settings())),
              "get latest version request failed with unexpected status code " + nc);
    EXPECT_EQ(failure(service->getVersions(catalog, settings(), 1, 2)),
              "get versions request failed with unexpected status code 404 Not Found. Status Code: 404 Not Found, "
              "Body: gone");
    // The two full stops are expected: one ends the message itself, the other begins the ". Status
    // Code" part that follows it.
    EXPECT_EQ(failure(service->setMinimumVersion(catalog, 5, settings())),
              "Set minimum version 5 for zri:ostrel:data:::demo failed.. Status Code: 403 Forbidden, Body: no");
    EXPECT_EQ(failure(service->getChangesParts(catalog, "L1", 1, settings())),
              "get changes for L1 with unexpected status code " + nc);
    // The expected text speaks of changes here too: getPartitionsParts shares its message with
    // getChangesParts.
    EXPECT_EQ(failure(service->getPartitionsParts(catalog, "L1", 1, settings())),
              "get changes for L1 with unexpected status code " + nc);
    EXPECT_EQ(failure(service->getLayerVersions(catalog, settings(), 1)),
              "get change history by ids request failed with unexpected status code " + nc);
    EXPECT_EQ(failure(service->getPartitions(catalog, settings(), 1, "L1", model::VersionedLayerContext::DEFAULT, {},
                                             std::nullopt)),
              "get partitions request failed with unexpected status code " + nc);
}

TEST_F(MetadataServiceTest, ListingQueriesAndStreamedRecords) {
    const auto& b = metadataBase;
    // listing(2) is already a complete object, and more text follows it. The source must give p0
    // and p1 and then end, without taking that text for an element or an error.
    fake.on("GET", b + "/layers/L1/partitions", Reply::json(listing(2) + "  ,\"next\":\"ignored\"}"));
    // Neither element is a full partition: the first lacks its name, layer and data handle, the
    // second is a number. Opening the listing still succeeds, and the failure appears at the first
    // next().
    fake.on("GET", b + "/layers/L1/changes", Reply::json(R"({"partitions":[{"version":1},5]})"));
    auto s = await(service->getPartitions(catalog, settings(), 5, "L1", model::VersionedLayerContext::DEFAULT,
                                          {model::AdditionalField::Crc, model::AdditionalField::DataSize}, "p1"));
    EXPECT_EQ(s->next()->partition, "p0");
    EXPECT_EQ(s->next()->partition, "p1");
    EXPECT_FALSE(s->next().has_value());
    auto c = await(service->getChanges(catalog, settings(), 1, 3, "L1", model::VersionedLayerContext::EXTENSION, {},
                                       std::nullopt));
    EXPECT_THROW(c->next(), JsonParseException);
    auto got = apiRequests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(queryParam(got[0].query, "version"), "5");
    EXPECT_EQ(queryParam(got[0].query, "context"), "default");
    // The fields were asked for as Crc, DataSize but are sent as dataSize, crc, so the caller's
    // order does not reach the query. The comma between them is percent-encoded.
    EXPECT_EQ(queryParam(got[0].query, "additionalFields"), "dataSize%2Ccrc");
    EXPECT_EQ(queryParam(got[0].query, "part"), "p1");
    EXPECT_EQ(queryParam(got[1].query, "startVersion"), "1");
    EXPECT_EQ(queryParam(got[1].query, "endVersion"), "3");
    EXPECT_EQ(queryParam(got[1].query, "context"), "extension");
    // An absent partition filter and an empty set of fields leave their parameters out altogether,
    // rather than sending them empty.
    EXPECT_EQ(got[1].query.find("part="), std::string::npos);
    EXPECT_EQ(got[1].query.find("additionalFields"), std::string::npos);
}

// A listing of a million partitions, made as it is sent: the server can never run far ahead of the consumer, so
// the client holds only a bounded window of the body whatever the listing's size. What the server has sent and the
// consumer not yet seen is the client's window and what the kernel holds on the way, which a busy machine fills to
// the kernel's limits.
TEST_F(MetadataServiceTest, AMillionPartitionsStreamInFlatMemory) {
    constexpr std::size_t Count = 1'000'000;
    // Allows 14 MiB for the client itself on top of the kernel's buffers. With both fallbacks in
    // use that makes 24 MiB.
    const std::size_t Window = (14u << 20) + kernelBuffering();
    // Atomic because the server's thread adds to it while the test's thread reads it.
    std::atomic<std::size_t> produced{0};
    stream.server.Get("/meta/layers/L1/partitions", [&](const httplib::Request&, httplib::Response& res) {
        // The position is shared because the provider is called again for each batch and may be
        // copied by the library. Each request starts a position of its own at 0.
        auto next = std::make_shared<std::size_t>(0);
        res.set_chunked_content_provider("application/json", [&, next](std::size_t, httplib::DataSink& sink) {
            std::string batch;
            if (*next == 0) batch = R"({"partitions":[)";
            // Sends up to 1000 elements at a time; only element 0 goes without a leading comma.
            // The batch that reaches Count also closes the array and object and calls done(), so
            // the ending is written once.
            for (int k = 0; k < 1000 && *next < Count; ++k, ++*next) batch += (*next ? "," : "") + element(*next);
            if (*next == Count) batch += "]}";
            // Counted before the write, so a batch still waiting in a blocked write already counts
            // as sent. The measured gap can therefore be too large by a batch, but does not hide
            // one.
            produced += batch.size();
            if (!sink.write(batch.data(), batch.size())) return false;
            if (*next == Count) sink.done();
            return true;
        });
    });
    useStreamServer();
    auto source = partitions();
    // `consumed` starts at 15, the length of {"partitions":[, and grows by each element and one
    // comma. The first element has no comma, so the sum runs one byte over, which is nothing
    // beside the window.
    std::size_t consumed = 15, seen = 0, widest = 0;
    while (auto p = source->next()) {
        ASSERT_EQ(p->partition, "p" + std::to_string(seen));
        consumed += element(seen).size() + 1;
        ++seen;
        if (seen % 1000 == 0) widest = std::max(widest, produced.load() - std::min(produced.load(), consumed));
    }
    EXPECT_EQ(seen, Count);
    // Guards the next check: a body smaller than the window could never run further ahead than the
    // window, and the test would pass without proving anything. The body must exceed 60 MiB and be
    // at least 8 MiB larger than the window.
    EXPECT_GT(produced.load(), std::max<std::size_t>(60u << 20, Window + (8u << 20)));
    EXPECT_LT(widest, Window) << "the client ran " << widest << " bytes behind the server";
}

// The body breaks after `cut` bytes; the re-request asks for the rest.
TEST_F(MetadataServiceTest, ABrokenListingResumesOnlyWithAMatching206) {
    // What the server's threads share with the test, owned by both, so a body still being sent when the client gives
    // up never outlives its pass; the handler is registered before the server listens and finds the current pass
    // under a lock.
    struct Pass {
        std::string body = listing(400);
        // Computed from `body`, so it has to be declared after it: members are initialised in the
        // order of their declaration.
        std::size_t cut = body.size() / 3;
        bool honourRange = true;
        std::atomic<int> calls{0};
        std::mutex m;
        std::vector<std::string> ranges;
    };
    struct Script {
        std::mutex m;
        std::shared_ptr<Pass> current;
    };
    auto script = std::make_shared<Script>();
    StreamServer server([script](httplib::Server& s) {
        s.Get("/meta/layers/L1/partitions", [script](const httplib::Request& req, httplib::Response& res) {
            std::shared_ptr<Pass> pass;
            {
                std::lock_guard lock(script->m);
                pass = script->current;
            }
            // Numbers the requests of this pass. Request 0 is the one that breaks off; later ones
            // are served in full.
            const int n = pass->calls++;
            {
                std::lock_guard lock(pass->m);
                // Recorded before the ranges are cleared below, so the test sees what the client
                // asked for even in the pass that ignores it.
                pass->ranges.push_back(req.get_header_value("Range"));
            }
            // With its parsed ranges gone, the request is answered with a 200 and the whole body
            // from byte 0, as by a server that does not know ranges. Otherwise the library answers
            // 206 and starts the provider at the requested offset.
            if (!pass->honourRange) const_cast<httplib::Request&>(req).ranges.clear();
            // Announces the full length even for the answer that breaks off, so the client can
            // tell that the body came up short.
            res.set_content_provider(pass->body.size(), "application/json",
                                     [pass, n](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         std::size_t end = offset + length;
                                         // On request 0 the data stops at `cut`: for a body of
                                         // 30000 bytes asked for in one piece, end drops from
                                         // 30000 to 10000, those bytes are sent, and the false
                                         // returned below breaks the answer off. Smaller pieces
                                         // that end before `cut` return true and go on.
                                         if (n == 0) end = std::min(end, pass->cut);
                                         if (end > offset) sink.write(pass->body.data() + offset, end - offset);
                                         return n != 0 || end < pass->cut;
                                     });
        });
    });
    useStreamServer(server);
    for (bool honourRange : {true, false}) {
        // A new pass brings its request count back to 0 and its recorded ranges to none, so the
        // first request breaks again although the server stays the same.
        auto pass = std::make_shared<Pass>();
        pass->honourRange = honourRange;
        {
            std::lock_guard lock(script->m);
            script->current = pass;
        }
        auto source = partitions();
        std::vector<std::string> names;
        std::string error;
        // The names read before a failure are kept, as the refused resumption is judged both by
        // its error and by what had been delivered until then.
        try {
            while (auto p = source->next()) names.push_back(p->partition);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (honourRange) {
            EXPECT_EQ(error, "");
            ASSERT_EQ(names.size(), 400u);
            for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], "p" + std::to_string(i));
            std::lock_guard lock(pass->m);
            ASSERT_EQ(pass->ranges.size(), 2u);
            EXPECT_EQ(pass->ranges[0], "");
            // Bytes 0 to cut - 1 have arrived, so the next one wanted is `cut`. The resumption
            // counts bytes, not elements, and may begin in the middle of one.
            EXPECT_EQ(pass->ranges[1], "bytes=" + std::to_string(pass->cut) + "-");
        } else {
            EXPECT_NE(error.find("the answer is not spliced"), std::string::npos) << error;
            EXPECT_LT(names.size(), 400u);
            // A 200 starts again at p0. Joined to what had already arrived, it would deliver
            // partitions a second time, which the set would show as fewer names.
            std::set<std::string> unique(names.begin(), names.end());
            EXPECT_EQ(unique.size(), names.size());
        }
    }
}

TEST_F(MetadataServiceTest, AnElementOverTheCapFailsTheListing) {
    // The partition name alone has the maximum length, so the element with its braces and other
    // members is certain to exceed it.
    std::string huge = R"({"partitions":[{"version":1,"partition":")" +
                       std::string(DefaultMetadataService::MaximumObjectLength, 'x') +
                       R"(","layer":"L","dataHandle":""}]})";
    fake.on("GET", metadataBase + "/layers/L1/partitions", Reply::json(huge));
    // Waits in real time with the clock still: moving it while 16 MiB travel (slow under sanitizers) would run the
    // request into its time-out.
    auto s =
        service->getPartitions(catalog, settings(), 5, "L1", model::VersionedLayerContext::DEFAULT, {}, std::nullopt)
            .get();
    // Opening the listing succeeds; the oversized element is reported only when it is read.
    try {
        s->next();
        FAIL();
    } catch (const FramingException& e) {
        EXPECT_STREQ(e.what(), "JSON element exceeded maximumObjectLength (16777216 bytes)!");
    }
}

// Three pages hold one, no and two records. The empty page in the middle must not end the listing,
// since it still has a link to the next one.
TEST_F(MetadataServiceTest, VolatileChangesPageThroughAbsoluteLinks) {
    const auto& b = metadataBase;
    const std::string p = R"({"version":1,"partition":"a","layer":"V","dataHandle":"h","timestamp":5})";
    fake.on("GET", b + "/layers/V/changes",
            Reply::json(R"({"partitions":[)" + p + R"(],"next":")" + fake.url() + R"(/pages/2?cursor=x"})"));
    fake.on("GET", "/pages/2",
            Reply::json(R"({"partitions":[],"limit":2,"next":")" + fake.url() + R"(/pages/3","next":"ignored"})"));
    fake.on("GET", "/pages/3", Reply::json(R"({"partitions":[)" + p + "," + p + "]}"));
    auto source = await(service->getVolatileChanges(catalog, settings(), 77, "V", {model::AdditionalField::Checksum}));
    // Nothing has been requested yet: the first page is fetched by the first next(), which is also
    // why the failures further down come from next() and not from the call that opens the listing.
    EXPECT_TRUE(apiRequests().empty());
    int n = 0;
    while (auto part = source->next()) {
        EXPECT_EQ(part->partition, "a");
        // The elements do carry a timestamp of 5, but the records of volatile changes are given
        // out without it.
        EXPECT_FALSE(part->timestamp.has_value());
        ++n;
    }
    EXPECT_EQ(n, 3);
    auto got = apiRequests();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(queryParam(got[0].query, "sinceTime"), "77");
    EXPECT_EQ(queryParam(got[0].query, "flags"), "fullNextUrl");
    EXPECT_EQ(queryParam(got[0].query, "additionalFields"), "checksum");
    // The link's own query stays at the front, and the client's further parameters are joined to
    // it with an ampersand.
    EXPECT_EQ(got[1].query.substr(0, 9), "cursor=x&");
    EXPECT_NE(got[1].header("Accept"), std::optional<std::string>("application/json")) << "no Accept of its own";
    EXPECT_TRUE(got[1].header("Authorization").has_value());
    EXPECT_EQ(got[2].path, "/pages/3") << "the first string next wins";

    // Replaces the first page's answer for the source opened next. The same path is answered anew
    // for each of the cases below.
    fake.on("GET", b + "/layers/V/changes", Reply::json(R"({"partitions":[],"next":null})"));
    auto last = await(service->getVolatileChanges(catalog, settings(), 1, "V", {}));
    EXPECT_FALSE(last->next().has_value()) << "a null next ends the listing";
    // The page is an array where an object is expected. The message quotes the object inside the
    // array, without the outer brackets.
    fake.on("GET", b + "/layers/V/changes", Reply::json(R"([{"partitions":[]}])"));
    auto bad = await(service->getVolatileChanges(catalog, settings(), 1, "V", {}));
    try {
        bad->next();
        FAIL();
    } catch (const DataClientException& e) {
        EXPECT_STREQ(e.what(), R"(Json parse error: unexpected token (,{"partitions":[]}))");
    }
    // The status is 200, so only the content type can refuse this answer; the message names it and
    // not the unreadable body.
    fake.on("GET", b + "/layers/V/changes", Reply::text("x", 200));
    auto plain = await(service->getVolatileChanges(catalog, settings(), 1, "V", {}));
    try {
        plain->next();
        FAIL();
    } catch (const DataClientException& e) {
        EXPECT_STREQ(e.what(), "The request's Content-Type 'text/plain' is not supported. Expected: application/json");
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::metadata
