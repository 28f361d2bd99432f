// The assembled local data service: its mount table, the background build of the catalog store, the inspector web
// app and the start log lines.
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <boost/json.hpp>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestSupport.h"
#include "platform/data/local/common/server/utils/Lazy.h"
#include "platform/data/local/dataservice/db/MemoryDsMount.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"
#include "platform/data/local/dataservice/server/lookup/PlatformApiServlet.h"
#include "platform/data/local/dataservice/server/token/TokenServlet.h"
#include "support/Polling.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

namespace {

using namespace ostrel::platform::data::local;
using dataservice::server::ApiScope;
using dataservice::server::LocalApi;
using dataservice::server::LocalDataService;
using dataservice::server::LocalDataServiceConfig;
using dataservice::server::token::TokenServlet;
using servertest::LogLines;

// An API whose one route lists the catalog ids of the store: a handler that needs the store.
class StoreProbe final : public dataservice::server::BaseServlet {
public:
    // Keeps the store without calling it. A call here would make the mounting of this servlet wait
    // for the build of the store.
    explicit StoreProbe(const ApiScope& scope) : BaseServlet(scope.hostPolicy), catalogs_(scope.catalogs) {}

protected:
    void servletRoutes(base::httpserver::Routes& routes) override {
        routes.get("/ids", [this](base::httpserver::Exchange& exchange) {
            std::string ids;
            // The first call on the store, and so the point where a request waits while the build
            // still runs. Every id is followed by a comma, so a single catalog "one" gives "one,".
            for (const auto& id : catalogs_->keys()) ids += id + ",";
            exchange.response().set_content(ids, "text/plain");
        });
    }

private:
    // Shared, so the store lives at least as long as the servlet whose handler uses it.
    std::shared_ptr<dataservice::db::CatalogMount> catalogs_;
};

// The entry carries a factory and not a servlet, because the scope with the store is there only
// once the service mounts its APIs.
LocalApi storeProbe() {
    return {"/probe", [](const ApiScope& scope) { return std::make_shared<StoreProbe>(scope); }};
}

// The port is left unset, which is why the tests ask the running service for it. Neither the
// catalog folder nor the credentials file is created here; a test that needs one of them writes it
// itself.
LocalDataServiceConfig settingsUnder(const qev::test::TempDir& home) {
    LocalDataServiceConfig config;
    config.localDirectory = home.path() / "catalogs";
    config.credentials = dataservice::server::CredentialsFile{home.path() / "credentials.properties"};
    return config;
}

// The key belongs to the process. It fits here because the service runs inside the test program
// and not in a process of its own.
httplib::Headers withKey() {
    return {{TokenServlet::KeyHeader, TokenServlet::processKey()}};
}

// The service stops when the test ends, whatever it asserted.
struct Running {
    // Takes over the service and starts it. If start throws, no Running object comes into being
    // and the destructor does not run, so stop and join are not called for a service that never
    // ran.
    explicit Running(std::unique_ptr<LocalDataService> s) : service(std::move(s)) { service->start(false); }
    ~Running() {
        // The stop has to come first: join waits for the server to end, which it does only once it
        // is told to.
        service->stop();
        service->join();
    }
    httplib::Client client() const { return httplib::Client("127.0.0.1", service->port()); }
    std::unique_ptr<LocalDataService> service;
};

TEST(LocalDataServiceTest, MountTableInItsOrder) {
    const std::vector<std::string> table = {
        "/lookup/v1/platform", "/lookup/v1/resources", "/config/v1",          "/blobstore/v1",         "/blobstore/v2",
        "/volatile-blob/v1",   "/metadata/v1",         "/query/v1",           "/publish/v2",           "/ingest/v1",
        "/index/v1",           "/stream/v2",           "/artifact/v1/schema", "/artifact/v1/artifact", "/oauth"};
    // The vectors are compared whole, so an API that is added, dropped or moved to another place
    // fails the test.
    std::vector<std::string> mounted;
    for (const auto& api : dataservice::server::localApis()) mounted.push_back(api.contextPath);
    EXPECT_EQ(mounted, table);
}

// The store is built in the background: a handler that needs it waits for the build, the platform lookup and the
// token endpoint answer meanwhile.
TEST(LocalDataServiceTest, FirstUseOfTheStoreWaitsForItsBuild) {
    qev::test::TempDir home;
    std::promise<void> release;
    // Shared, because the builder below holds it by value and has to be copyable, which a plain
    // future is not.
    auto released = release.get_future().share();
    std::atomic<int> builds{0};
    // Stands in front of the real build and holds it until the test releases it. The counter shows
    // how often the service asks for a store.
    const auto builder = [&builds, released](const LocalDataServiceConfig& config) {
        ++builds;
        released.wait();
        return dataservice::server::Bootstrap::catalogStoreOf(config);
    };
    // Written before the service starts, so that the build finds the catalog however early it
    // runs.
    servertest::writeCatalogFile(home.path() / "catalogs", "one", {});
    Running running(
        std::make_unique<LocalDataService>(settingsUnder(home),
                                           std::vector<LocalApi>{dataservice::server::lookup::PlatformApiServlet::api(),
                                                                 storeProbe(), TokenServlet::api()},
                                           builder));
    const int port = running.service->port();
    // Runs in a thread of its own, since the request blocks until the store is there and the test
    // has to go on meanwhile.
    auto waiting = std::async(std::launch::async, [port] {
        httplib::Client client("127.0.0.1", port);
        // Long enough that the request which is held on purpose does not give up before the
        // release.
        client.set_read_timeout(std::chrono::seconds(60));
        auto answer = client.Get("/probe/ids");
        return answer ? std::to_string(answer->status) + " " + answer->body : std::string("no answer");
    });
    // The build ends also when an assertion ends the test early.
    const std::shared_ptr<void> releaseAtExit(nullptr, [&release](void*) {
        // A shared_ptr calls its deleter even for a null pointer. Locals go in reverse order, so
        // this one sets the promise before the destructor of `waiting` blocks for its task and
        // before the service stops; otherwise a failed assertion would leave both waiting for a
        // build that never ends. After a normal run the promise is already set, and the second
        // set_value throws the error caught here.
        try {
            release.set_value();
        } catch (const std::future_error&) {
            // released by the test
        }
    });
    auto client = running.client();
    const auto token = client.Get("/oauth/", withKey());
    ASSERT_TRUE(token);
    EXPECT_EQ(token->status, 200);
    const auto lookup = client.Get("/lookup/v1/platform/apis");
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->status, 200);
    EXPECT_NE(lookup->body.find("/config/v1"), std::string::npos) << lookup->body;
    // The probe cannot have answered: the build it waits for has not ended.
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    release.set_value();
    // Status and body in one text: 200, then the single id with its comma.
    EXPECT_EQ(waiting.get(), "200 one,");
    const auto again = client.Get("/probe/ids");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, "one,");
    // Two requests used the store, and the build still ran only once.
    EXPECT_EQ(builds.load(), 1);
}

// A store that cannot be built fails each request that needs it with 500 (the server's fault, not the client's);
// the handlers that need no store are not affected.
TEST(LocalDataServiceTest, FailedStoreBuildFailsEachRequestThatNeedsIt) {
    qev::test::TempDir home;
    struct Case {
        std::string name;
        std::function<void(LocalDataServiceConfig&)> adjust;
        std::string path;
    };
    // A plain file where a folder is needed. The first case uses it as the catalog folder and the
    // second as its parent, so that the folder cannot be created either.
    home.write("not-a-folder", "file");
    const std::vector<Case> cases = {
        {"local directory is a file",
         [&home](LocalDataServiceConfig& config) { config.localDirectory = home.path() / "not-a-folder"; },
         "/config/v1/catalogs"},
        {"local directory below a file",
         [&home](LocalDataServiceConfig& config) { config.localDirectory = home.path() / "not-a-folder" / "below"; },
         "/metadata/v1/catalogs/zri:local:data:::x/versions/latest"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto config = settingsUnder(home);
        test.adjust(config);
        LogLines lines(spdlog::level::err);
        // The start succeeds all the same: the build runs in the background, and its failure shows
        // only in the requests that need the store.
        Running running(std::make_unique<LocalDataService>(config));
        auto client = running.client();
        // The second request has to fail like the first, since the failure is not used up by the
        // one that meets it first.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto answer = client.Get(test.path);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 500) << answer->body;
            EXPECT_NE(answer->body.find("The catalog store could not be built"), std::string::npos) << answer->body;
        }
        const auto token = client.Get("/oauth/", withKey());
        ASSERT_TRUE(token);
        EXPECT_EQ(token->status, 200);
    }
}

// The pending store answers with what its build made, or fails every use with the build's failure nested; it waits
// for a build that still runs when it goes.
TEST(LocalDataServiceTest, PendingStoreServesWhatItsBuildMadeAndOutwaitsIt) {
    using dataservice::server::PendingCatalogMount;
    struct Case {
        std::string name;
        PendingCatalogMount::Build build;
        std::string failure;  // empty when the build succeeds
    };
    const std::vector<Case> cases = {
        {"built", [] { return std::make_shared<dataservice::db::MemoryDsMount>(); }, ""},
        {"failed", []() -> std::shared_ptr<dataservice::db::CatalogMount> { throw std::runtime_error("no folder"); },
         "The catalog store could not be built: no folder"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        PendingCatalogMount pending(test.build);
        // Both outcomes have to last: a second use gives the same store or the same failure again.
        for (int use = 0; use < 2; ++use) {
            if (test.failure.empty()) {
                ASSERT_NE(pending.store(), nullptr);
                EXPECT_TRUE(pending.keys().empty());
                continue;
            }
            try {
                (void)pending.keys();
                ADD_FAILURE() << "no failure";
            } catch (const dataservice::server::CatalogStoreException& e) {
                // The message is the fixed text followed by the message of the cause, here "no
                // folder".
                EXPECT_EQ(std::string(e.what()), test.failure);
                // The original exception travels inside the new one with its type kept. If none
                // were nested, rethrow_if_nested would do nothing and this line would fail.
                EXPECT_THROW(std::rethrow_if_nested(e), std::runtime_error);
            }
        }
    }
    // The background worker and the first uses race for the build: it runs once.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Declared before the pending store, which therefore goes first: its worker may still be
        // counting until then. The race is repeated 20 times because a single round might always
        // fall the same way.
        std::atomic<int> builds{0};
        PendingCatalogMount pending([&builds]() -> std::shared_ptr<dataservice::db::CatalogMount> {
            ++builds;
            return std::make_shared<dataservice::db::MemoryDsMount>();
        });
        std::vector<std::thread> users;
        // Four callers ask at once while the background worker may be about to build, building or
        // done.
        for (int user = 0; user < 4; ++user) users.emplace_back([&pending] { (void)pending.keys(); });
        for (auto& user : users) user.join();
        EXPECT_EQ(builds.load(), 1);
    }
    // Outside the block, so that it is still there when the build writes it at the end and when it
    // is read after the pending store is gone.
    std::atomic<bool> ended{false};
    {
        // Still building when the pending store goes, unless this thread stalls longer than the build takes.
        PendingCatalogMount pending([&ended]() -> std::shared_ptr<dataservice::db::CatalogMount> {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ended = true;
            return std::make_shared<dataservice::db::MemoryDsMount>();
        });
    }
    // Read directly after the destructor with no wait in between, so true means that the
    // destructor returned only after the build had ended.
    EXPECT_TRUE(ended.load());
}

TEST(LocalDataServiceTest, LazyMemberIsMadeOnceAndMadeAgainAfterAFailure) {
    // The lock is passed in and not owned by the member, so it has to outlive it and is declared
    // first.
    std::mutex lock;
    int attempts = 0;
    ostrel::platform::data::local::common::server::utils::Lazy<std::string> member(lock, [&attempts] {
        // The counter is a plain int: the test relies on the maker being run by one thread at a
        // time, under the lock.
        if (++attempts == 1) throw std::runtime_error("first attempt fails");
        return std::string("made");
    });
    EXPECT_FALSE(member.isMade());
    EXPECT_THROW(member.get(), std::runtime_error);
    // A maker that throws leaves the member unmade, and the next get() runs it again.
    EXPECT_FALSE(member.isMade());
    std::vector<std::thread> readers;
    // Sized before the threads start. Each thread writes its own element, so nothing is
    // reallocated or shared between them.
    std::vector<std::string> seen(8);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        readers.emplace_back([&member, &seen, i] { seen[i] = member.get(); });
    }
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(seen, std::vector<std::string>(8, "made"));
    // One failed attempt and one that succeeded: the eight readers together caused a single run of
    // the maker.
    EXPECT_EQ(attempts, 2);
}

TEST(LocalDataServiceTest, RepeatedSlashesReachTheSameHandler) {
    qev::test::TempDir home;
    Running running(std::make_unique<LocalDataService>(settingsUnder(home)));
    auto client = running.client();
    for (const std::string path : {"/oauth/", "//oauth//", "/oauth"}) {
        SCOPED_TRACE(path);
        const auto answer = client.Get(path, withKey());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // The home folder has no credentials file, and the answer is the fixed stub token.
        EXPECT_EQ(answer->body, R"({"token":"stub-access"})");
    }
    // Slashes repeated inside the path of the API count too, so they have to be collapsed before
    // the mount is chosen, and not only within a handler.
    const auto catalogs = client.Get("//config///v1/catalogs");
    ASSERT_TRUE(catalogs);
    EXPECT_EQ(catalogs->status, 200) << catalogs->body;
}

TEST(LocalDataServiceTest, RefusedCatalogFileAnswersItsReason) {
    qev::test::TempDir home;
    const auto config = settingsUnder(home);
    std::filesystem::create_directories(config.localDirectory);
    const auto file = (config.localDirectory / "old-cat.db").generic_string();
    {
        // The block closes the database before its bytes are read below, so the comparison at the
        // end starts from a finished file.
        SQLite::Database raw(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        raw.exec("CREATE TABLE DATABASE_SCHEMA_VERSION (VERSION INTEGER NOT NULL PRIMARY KEY)");
        // The service expects version 2, so a catalog file that says 3 is one it must refuse.
        raw.exec("INSERT INTO DATABASE_SCHEMA_VERSION VALUES (3)");
    }
    const auto before = servertest::readBytes(file);
    // Building the service object does not look at the catalogs; the refusals are known only after
    // a start.
    EXPECT_TRUE(LocalDataService(config).refusedCatalogs().empty()) << "none before the start";
    Running running(std::make_unique<LocalDataService>(config));
    auto client = running.client();
    // The service names the refused file and its reason to the program that runs it.
    const auto refused = running.service->refusedCatalogs();
    // Maps the refused file to its reason. One bad file does not keep the service from starting.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused.begin()->first.find("old-cat"), std::string::npos) << refused.begin()->first;
    EXPECT_NE(refused.begin()->second.find("incompatible version"), std::string::npos) << refused.begin()->second;
    const auto answer = client.Get("/config/v1/catalogs/zri:local:data:::old-cat");
    ASSERT_TRUE(answer);
    // A conflict with the file that is there, and not a 404: the client learns that the catalog
    // exists and why it cannot be served.
    EXPECT_EQ(answer->status, 409) << answer->body;
    EXPECT_NE(answer->body.find("Existing database with incompatible version. Found: 3, expected: 2"),
              std::string::npos)
        << answer->body;
    // A refused file has to stay as it was, byte for byte, with no upgrade and no repair.
    EXPECT_EQ(servertest::readBytes(file), before);
}

// The catalog file `<id>.db` with one versioned layer "v".
void writeVersionedCatalog(const std::filesystem::path& folder, const std::string& id) {
    // The tests below write the layer id "v" into their URLs and SQL, so a change here has to be
    // made there as well.
    dataservice::db::model::Config::LayerFields fields;
    fields.id = "v";
    fields.name = "v";
    fields.contentType = "application/octet-stream";
    fields.layerType = dataservice::db::model::Config::LayerType::Versioned;
    servertest::writeCatalogFile(folder, id, {dataservice::db::model::Config::Layer(fields)});
}

// A start collects the blobs that nothing has named for the retention of unnamed blobs (a day by default), and
// keeps the younger ones.
TEST(LocalDataServiceTest, BlobsThatNothingNamedForTheRetentionAreCollectedAtStart) {
    qev::test::TempDir home;
    const auto config = settingsUnder(home);
    writeVersionedCatalog(config.localDirectory, "left-over");
    const auto file = (config.localDirectory / "left-over.db").generic_string();
    // Opens the file on its own and closes it again for each count, so it can also be called while
    // a service has the catalog open.
    auto countBlobs = [&] {
        auto catalog = dataservice::db::CatalogDatabase::apply(common::db::engine::ProfileConfig::apply(
            common::db::engine::Engine::SQLite, common::db::engine::FileEngineConfig{file, true}));
        const auto n = catalog->run<std::int64_t>([](common::db::Connection& connection) {
            std::int64_t blobs = 0;
            connection.query("SELECT COUNT(*) FROM BLOB_DURABLE_VOLUME", {},
                             [&](SQLite::Statement& row) { blobs = row.getColumn(0).getInt64(); });
            return blobs;
        });
        catalog->close();
        return n;
    };
    {
        auto catalog = dataservice::db::CatalogDatabase::apply(common::db::engine::ProfileConfig::apply(
            common::db::engine::Engine::SQLite, common::db::engine::FileEngineConfig{file, true}));
        catalog->run<void>([](common::db::Connection& connection) {
            // The rows go in without any publication, so no partition names these blobs.
            for (const std::string handle : {"cut-off-1", "cut-off-2"}) {
                connection.execute("INSERT INTO BLOB_DURABLE_VOLUME (LAYER, HANDLE, DATA) VALUES ('v', ?, x'00')",
                                   {handle});
            }
            // 25 * 3600000 ms are 25 hours, one more than the default retention of a day, so the
            // first blob is due and the second, just recorded, is not. The update relies on the
            // insert having left a row for the handle in BLOB_DURABLE_UNNAMED.
            connection.execute(
                "UPDATE BLOB_DURABLE_UNNAMED SET RECORDED = RECORDED - 25 * 3600000 WHERE HANDLE = 'cut-off-1'");
        });
        catalog->close();
    }
    ASSERT_EQ(countBlobs(), 2);
    {
        Running running(std::make_unique<LocalDataService>(config));
        auto client = running.client();
        // The request needs the store and so waits for its build. The count after it relies on the
        // collection being done by then.
        const auto answer = client.Get("/config/v1/catalogs/zri:local:data:::left-over");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200) << answer->body;
        // Only cut-off-1 is gone. The other blob is just as unnamed but too young.
        EXPECT_EQ(countBlobs(), 1);
    }
    auto immediate = config;
    // With no retention the age no longer matters, and the next start takes cut-off-2 as well. The
    // first service has ended with its block, so two services never share the file.
    immediate.unnamedBlobRetention = std::chrono::milliseconds(0);
    Running running(std::make_unique<LocalDataService>(immediate));
    ASSERT_TRUE(running.client().Get("/config/v1/catalogs/zri:local:data:::left-over"));
    EXPECT_EQ(countBlobs(), 0);
}

// A blob that a PUT acknowledged stays through every start, a publication opened over an open one and a cancelled
// one, and is published after them; a publication refuses, naming the handle, a partition whose blob is not stored,
// so that nothing dangling is ever committed.
TEST(LocalDataServiceTest, AnAcknowledgedBlobOutlivesStartsAndOnlyStoredHandlesArePublished) {
    qev::test::TempDir home;
    const auto config = settingsUnder(home);
    writeVersionedCatalog(config.localDirectory, "cat");
    const std::string blobs = "/blobstore/v1/catalogs/cat/layers/v/data/";
    const std::string publish = "/publish/v2/catalogs/cat";
    // Fails loudly: if the answer has no "id", at() throws and ends the test, so no request is
    // sent with an empty id.
    const auto idOf = [](const httplib::Result& answer) {
        return std::string(boost::json::parse(answer->body).at("id").as_string());
    };
    // A submitted publication is worked off in the background, so this asks until the state is no
    // longer "submitted". An answer that does not come gives an empty state, which ends the
    // polling and then fails the comparison with the expected state.
    const auto stateOf = [&](httplib::Client& client, const std::string& id) {
        std::string state;
        support::pollUntil([&] {
            const auto answer = client.Get(publish + "/publications/" + id);
            state = answer ? std::string(boost::json::parse(answer->body).at("details").at("state").as_string()) : "";
            return state != "submitted";
        });
        return state;
    };
    const std::string layers = R"({"layerIds":["v"]})";
    {
        // Each Running over the same settings is one more start over the same files. The blob is
        // put under the first, and the later ones have to find it.
        Running running(std::make_unique<LocalDataService>(config));
        auto client = running.client();
        ASSERT_EQ(client.Put(blobs + "h1", "acknowledged", "application/octet-stream")->status, 200);
    }
    {
        Running running(std::make_unique<LocalDataService>(config));
        auto client = running.client();
        ASSERT_EQ(client.Get(blobs + "h1")->status, 200);
        // An open publication cut off by the next one, then a cancelled one.
        const auto first = idOf(client.Post(publish + "/publications", layers, "application/json"));
        const auto second = idOf(client.Post(publish + "/publications", layers, "application/json"));
        // Nobody cancelled the first publication: opening the second one over it did.
        EXPECT_EQ(stateOf(client, first), "cancelled");
        EXPECT_EQ(client.Delete(publish + "/publications/" + second)->status, 204);
    }
    Running running(std::make_unique<LocalDataService>(config));
    auto client = running.client();
    const auto kept = client.Get(blobs + "h1");
    ASSERT_EQ(kept->status, 200);
    EXPECT_EQ(kept->body, "acknowledged");

    const auto id = idOf(client.Post(publish + "/publications", layers, "application/json"));
    const auto upload = publish + "/layers/v/publications/" + id + "/partitions";
    // One good and one missing handle in a single request. The request is refused as a whole,
    // which is why p1 is sent again alone below.
    const auto dangling = client.Post(
        upload, R"({"partitions":[{"partition":"p1","dataHandle":"h1"},{"partition":"p2","dataHandle":"never-put"}]})",
        "application/json");
    EXPECT_EQ(dangling->status, 400);
    EXPECT_EQ(servertest::errorOf(dangling),
              "The data handle never-put of partition p2 names no blob stored in layer v");
    EXPECT_EQ(
        client.Post(upload, R"({"partitions":[{"partition":"p1","dataHandle":"h1"}]})", "application/json")->status,
        204);
    // Submits the publication. The 204 says only that it was accepted; whether the commit worked
    // is seen in the state that stateOf waits for.
    EXPECT_EQ(client.Put(publish + "/publications/" + id, "", "application/json")->status, 204);
    EXPECT_EQ(stateOf(client, id), "succeeded");
    // Version 0 is the first commit of this catalog, as the two cancelled publications before it
    // took no version.
    const auto listed = client.Get("/metadata/v1/catalogs/cat/layers/v/partitions?version=0");
    ASSERT_TRUE(listed);
    EXPECT_NE(listed->body.find("\"h1\""), std::string::npos) << listed->body;
    EXPECT_EQ(listed->body.find("never-put"), std::string::npos) << listed->body;

    // A blob that goes after its partition was staged (here through the file itself) fails the commit, which names
    // the handle, and commits nothing.
    ASSERT_EQ(client.Put(blobs + "h3", "soon gone", "application/octet-stream")->status, 200);
    const auto late = idOf(client.Post(publish + "/publications", layers, "application/json"));
    ASSERT_EQ(client
                  .Post(publish + "/layers/v/publications/" + late + "/partitions",
                        R"({"partitions":[{"partition":"p3","dataHandle":"h3"}]})", "application/json")
                  ->status,
              204);
    // A second connection to the file beside the running service, through which the blob can
    // vanish without the service taking part.
    auto catalog = dataservice::db::CatalogDatabase::apply(common::db::engine::ProfileConfig::apply(
        common::db::engine::Engine::SQLite,
        common::db::engine::FileEngineConfig{(config.localDirectory / "cat.db").generic_string(), true}));
    // The handle was still stored when its partition was accepted, so the check at upload passed
    // and only the one at commit can notice the loss.
    ASSERT_TRUE(dataservice::db::blob::BlobApi(*catalog).remove("v", "h3"));
    // Accepted even so: the handles are checked again during the commit, and the failure then
    // appears in the state and its message.
    EXPECT_EQ(client.Put(publish + "/publications/" + late, "", "application/json")->status, 204);
    EXPECT_EQ(stateOf(client, late), "failed");
    const auto failed = boost::json::parse(client.Get(publish + "/publications/" + late)->body);
    EXPECT_EQ(failed.at("details").at("message"), "The data handle h3 of partition p3 names no blob stored in layer v");
    // Still the version of the first publication: the failed commit left no version 1 behind.
    EXPECT_EQ(dataservice::db::metadata::MetadataApi(*catalog).latestVersion(), std::optional<std::int64_t>(0));
    catalog->close();
}

// The inspector web app of the archive in the inspector folder, with the root redirected to it; without the archive
// of this version, a warning and no redirect.
TEST(LocalDataServiceTest, InspectorFromTheArchiveOfThisVersion) {
    qev::test::TempDir home;
    const auto folder = home.path() / "inspector";
    std::filesystem::create_directories(folder);
    // The name contains the version of the service, so this text and the warning further down have
    // to change with it.
    EXPECT_EQ(LocalDataService::inspectorJarName(), "local-dataservice-inspector-0.7.137.jar");
    // The last entry lies outside inspector/. Its content, "outside", is a marker that no answer
    // may contain, whichever way the cases below ask for it.
    support::writeZip(folder / LocalDataService::inspectorJarName(),
                      {{"inspector/", "", std::nullopt},
                       {"inspector/index.html", "<html>inspector</html>", std::nullopt},
                       {"inspector/js/app.js", "let a = 1;", std::nullopt},
                       {"other/secret.txt", "outside", std::nullopt}});
    auto config = settingsUnder(home);
    config.inspectorJarFolder = folder;
    Running running(std::make_unique<LocalDataService>(config));
    ASSERT_TRUE(running.service->hasInspector());
    const std::string base = "http://127.0.0.1:" + std::to_string(running.service->port());
    auto client = running.client();
    struct Case {
        std::string path;
        int status;
        std::string location;
        std::string body;
    };
    // The redirect of the root is an absolute URL and drops the query, while the one that adds the
    // slash to /inspector is relative and keeps it. A folder without an index page, as js/,
    // answers 403. A path that climbs out of inspector/ answers 404, written plainly or
    // percent-encoded.
    const std::vector<Case> cases = {
        {"/", 302, base + "/inspector", ""},
        {"//", 302, base + "/inspector", ""},
        {"/?zri0=x", 302, base + "/inspector", ""},
        {"/inspector", 302, "/inspector/", ""},
        {"/inspector?environment=local", 302, "/inspector/?environment=local", ""},
        {"/inspector/", 200, "", "<html>inspector</html>"},
        {"/inspector/index.html", 200, "", "<html>inspector</html>"},
        {"/inspector/js/app.js", 200, "", "let a = 1;"},
        {"/inspector/js/", 403, "", ""},
        {"/inspector/../other/secret.txt", 404, "", ""},
        {"/inspector/%2E%2E/other/secret.txt", 404, "", ""},
        {"/other/secret.txt", 404, "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        // The client does not follow redirects by default, so a 302 and its Location arrive here
        // as they were sent.
        const auto answer = client.Get(test.path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, test.status);
        EXPECT_EQ(answer->body.find("outside"), std::string::npos);
        // An empty location means that the case expects no redirect, and the header is not
        // compared.
        if (!test.location.empty()) {
            EXPECT_EQ(answer->get_header_value("Location"), test.location);
        }
        if (test.status == 200) {
            EXPECT_EQ(answer->body, test.body);
            // Makes a browser ask again each time, so it does not go on showing the pages of an
            // earlier archive.
            EXPECT_EQ(answer->get_header_value("Cache-Control"), "max-age=0");
        }
    }

    qev::test::TempDir other;
    const auto otherFolder = other.path() / "inspector";
    std::filesystem::create_directories(otherFolder);
    // A valid archive under the name of another version. The exact file name decides, so this one
    // is not taken.
    support::writeZip(otherFolder / "local-dataservice-inspector-0.7.136.jar",
                      {{"inspector/index.html", "<html>old</html>", std::nullopt}});
    auto without = settingsUnder(other);
    without.inspectorJarFolder = otherFolder;
    // Made before the service starts, because the warning is logged during the start.
    LogLines lines;
    Running plain(std::make_unique<LocalDataService>(without));
    EXPECT_FALSE(plain.service->hasInspector());
    EXPECT_EQ(lines.count("No local-dataservice-inspector-0.7.137.jar file has been found in the " +
                          otherFolder.string() + " directory."),
              1u)
        << lines.text();
    auto plainClient = plain.client();
    for (const std::string path : {"/", "/inspector/", "/inspector/index.html"}) {
        const auto answer = plainClient.Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404) << path;
    }
}

TEST(LocalDataServiceTest, StartLinesAndTheTokenWarning) {
    struct Case {
        std::string host;
        bool forward;
        bool warned;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1", false, false}, {"127.0.0.1", true, false}, {"localhost", true, false},
        {"0.0.0.0", false, false},   {"0.0.0.0", true, true},    {"LOCALHOST", true, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.host + (test.forward ? " forwarding" : ""));
        qev::test::TempDir home;
        auto config = settingsUnder(home);
        config.host = test.host;
        config.forwardRemoteRequests = test.forward;
        config.allowExternalConnections = true;
        LogLines lines(spdlog::level::info);
        Running running(std::make_unique<LocalDataService>(config));
        // The expected lines contain the URL with its port, so they can be put together only after
        // the start.
        const auto url = running.service->url();
        const auto text = lines.text();
        const std::string warning =
            "External connections are allowed and remote requests are forwarded. Authentication tokens "
            "returned by " +
            url + "/oauth can be accessed from outside localhost and leaked!";
        const std::string started = "Started LocalDataService 0.7.137 at " + url;
        EXPECT_EQ(lines.count(started), 1u) << text;
        EXPECT_EQ(lines.count(warning), test.warned ? 1u : 0u) << text;
        if (test.warned) {
            // The warning has to stand before the start line in the log.
            EXPECT_LT(text.find(warning), text.find(started));
        }
    }
}

// Settings the service cannot run with are refused at start, with the reason.
TEST(LocalDataServiceTest, SettingsItCannotRunWithAreRefused) {
    qev::test::TempDir home;
    struct Case {
        std::string name;
        std::function<void(LocalDataServiceConfig&)> adjust;
        std::string message;
    };
    // 65536 is one above the highest TCP port. Reading the settings does not check the range, so
    // the start is where such a port is refused, with the same message as a negative one.
    const std::vector<Case> cases = {
        {"port beyond the range", [](LocalDataServiceConfig& c) { c.port = 65536; },
         "requirement failed: Could not find a free TCP port."},
        {"negative port", [](LocalDataServiceConfig& c) { c.port = -1; },
         "requirement failed: Could not find a free TCP port."},
        {"forwarding beyond loopback",
         [](LocalDataServiceConfig& c) {
             c.forwardRemoteRequests = true;
             c.host = "0.0.0.0";
         },
         "host 0.0.0.0 needs allow-external-connections = true"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto config = settingsUnder(home);
        test.adjust(config);
        // Made without Running, because the constructor accepts these settings and the exception
        // comes from start.
        LocalDataService service(config);
        try {
            service.start(false);
            ADD_FAILURE() << "started";
        } catch (const std::invalid_argument& refused) {
            EXPECT_NE(std::string(refused.what()).find(test.message), std::string::npos) << refused.what();
        }
    }
}

// The settings' secrets never reach the log, whatever the level.
TEST(LocalDataServiceTest, SettingsSecretsStayOutOfTheLog) {
    qev::test::TempDir home;
    auto config = settingsUnder(home);
    config.credentials =
        dataservice::server::OstrelAccountCredentials{"https://token", "client", "key", "TOPSECRET-1", "project"};
    config.proxy =
        dataservice::server::ProxyConfig{"proxy", 3128, dataservice::server::ProxyCredentials{"user", "PROXYPASS-1"}};
    // Trace is the lowest level of spdlog, so no line is left out for its level.
    LogLines lines(spdlog::level::trace);
    {
        // The block ends the service before the lines are searched, so what it logs while stopping
        // is searched too.
        Running running(std::make_unique<LocalDataService>(config));
        auto client = running.client();
        ASSERT_TRUE(client.Get("/config/v1/catalogs"));
        // This request carries the process key in its header, so the last check also covers a log
        // of the requests.
        ASSERT_TRUE(client.Get("/oauth/", withKey()));
    }
    // The client id is in the text, so the account was printed, and the two checks after this one
    // do not pass merely because it was left out.
    EXPECT_NE(config.toString().find("client"), std::string::npos);
    EXPECT_EQ(config.toString().find("TOPSECRET-1"), std::string::npos);
    EXPECT_EQ(config.toString().find("PROXYPASS-1"), std::string::npos);
    EXPECT_EQ(lines.count("TOPSECRET-1"), 0u);
    EXPECT_EQ(lines.count("PROXYPASS-1"), 0u);
    EXPECT_EQ(lines.count(TokenServlet::processKey()), 0u);
}

}  // namespace
