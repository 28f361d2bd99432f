// Readers of pieced blobs of a `qev local server` beside writers of other processes on the same catalog folder: a
// replacement by another process, a lock of the catalog file held by a connection of the test, a start that
// collects, a run whose pieces are gone, a server or a local command that only read, a file that an earlier build
// left records in.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/local/dataservice/db/module/CatalogSchema.h"
#include "platform/data/local/server/LargeBlobKinds.h"
#include "support/BackgroundProcess.h"
#include "support/OtherUser.h"
#include "support/Polling.h"
#include "support/QevRunner.h"
#include "support/Sanitized.h"
#include "support/TempDir.h"

namespace readers_beside_writers_test {

namespace {

namespace fs = std::filesystem;
namespace servertest = ostrel::platform::data::local::servertest;
using ostrel::platform::data::local::dataservice::db::blob::PieceBytes;
using qev::test::Background;
using servertest::PiecedBytes;
using servertest::piecedKinds;
using servertest::wholeAnswer;

// A blob that a reader holds in the middle of its body: large enough that the server has not read it all ahead into
// the buffers of the connection when the reader stops taking it after its first MiB.
constexpr std::uint64_t HeldBytes = 16 * PieceBytes + 5;

// A `qev local server` and the address it printed (empty when it printed none).
struct Server {
    std::unique_ptr<Background> process;
    std::string url;

    httplib::Client client() const { return servertest::guardedClient(url); }
};

// The catalog "cat" of the pieced kinds' layers in a folder of catalog files, which the processes of the real binary
// serve and write.
class ReadersBesideOtherProcesses : public ::testing::Test {
protected:
    void SetUp() override { servertest::writeCatalogFile(catalogs(), "cat", servertest::piecedLayers()); }

    fs::path catalogs() const { return home_.path() / "catalogs"; }
    fs::path file() const { return catalogs() / "cat.db"; }

    // `qev local server` on the catalog folder, run in a folder of its own named `name`; with `program`, that binary
    // as the other user (support/OtherUser.h), with the folder as its home.
    Server start(const std::string& name, const std::optional<fs::path>& program = std::nullopt) const {
        const auto folder = home_.path() / name;
        fs::create_directories(folder);
        const std::vector<std::string> args{"local", "server", "--offline-mode", "--port", "0", "--quiet"};
        Server server;
#ifdef __linux__
        if (program) {
            EXPECT_EQ(::chown(folder.c_str(), qev::test::OtherUserId, qev::test::OtherUserId), 0);
            EXPECT_TRUE(qev::test::asOtherUser([&] {
                server.process = std::make_unique<Background>(program->string(), args,
                                                              qev::test::localEnvironment(folder, catalogs()), folder);
            })) << "the thread could not become another user";
            if (!server.process) return server;
        }
#endif
        if (!server.process) {
            server.process =
                std::make_unique<Background>(qev::test::QevRunner::fromEnvironment("QEV_BINARY").binary(), args,
                                             qev::test::localEnvironment(home_.path(), catalogs()), folder);
        }
        if (server.process->waitForOutput("\n")) {
            const auto out = server.process->out();
            server.url = out.substr(0, out.find_first_of("\r\n"));
        }
        return server;
    }

    // A pieced blob of every kind at "read", stored by a server that stopped cleanly since.
    void storeEveryKindByAnEarlierServer() const {
        const auto earlier = start("earlier");
        ASSERT_FALSE(earlier.url.empty()) << earlier.process->err();
        ASSERT_EQ(servertest::putEveryKind(earlier.url, "cat", "read"), std::vector<int>(piecedKinds().size(), 200));
        ASSERT_EQ(earlier.process->interruptAndWait(), 0) << earlier.process->err();
    }

    // Whether the pieces of the run, and every note of a retired run, go from the file (a collection runs in the
    // background).
    bool runGoes(const std::string& run) const {
        return ::support::pollUntil(
            [&] {
                return servertest::countOf(file(), "SELECT COUNT(*) FROM BLOB_PIECE WHERE RUN = ?", {run}) == 0 &&
                       servertest::rowsOf(file(), "BLOB_PIECE_KEPT") == 0;
            },
            ::support::BackgroundWorkLimit, std::chrono::milliseconds(20));
    }

    // A GET of `path` through `reader` that, once its first piece came, has the blob replaced through `writer` (a
    // pattern of PiecedBytes, seed 2), then does `then` and stops taking the body; the replace's status.
    static int replaceWhileRead(const Server& reader, const Server& writer, const std::string& path,
                                const std::function<void()>& then = {}) {
        auto slow = reader.client();
        servertest::receiveLittleAhead(slow);
        std::uint64_t received = 0;
        int replaced = 0;
        slow.Get(path, [&](const char*, std::size_t length) {
            received += length;
            if (received < PieceBytes) return true;
            auto other = writer.client();
            const auto answer = servertest::putPattern(other, path, PiecedBytes, 2, false);
            replaced = answer ? answer->status : -1;
            if (then) then();
            return false;
        });
        return replaced;
    }

    // A `qev` command on the catalog folder, with these changes of its environment.
    qev::test::RunResult run(const std::vector<std::string>& args,
                             const std::map<std::string, std::optional<std::string>>& env = {}) const {
        auto runner = qev::test::QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string())
            .env("OSTREL_LOCAL_FOLDER", catalogs().string())
            .bound(std::chrono::seconds(120));
        return runner.run(args, "", env);
    }

    qev::test::TempDir home_;
};

// A reader of one server whose blob a second server (another process) replaces while the reader waits in the
// middle of the body, then a connection of the test takes the file's write lock: the reader gets the first version
// whole before that lets go. Once it has let go, the reader's server leaves no piece of the replaced run in the file,
// without a restart and whether or not it writes again.
TEST_F(ReadersBesideOtherProcesses, AReplacedRunGoesOnceItsReaderEndedBesideAHeldLock) {
    const auto reader = start("reader");
    const auto writer = start("writer");
    ASSERT_FALSE(reader.url.empty()) << reader.process->err();
    ASSERT_FALSE(writer.url.empty()) << writer.process->err();
    const auto& kind = piecedKinds().front();
    const auto path = kind.path("cat", "read");
    auto http = reader.client();
    ASSERT_EQ(servertest::putPattern(http, path, HeldBytes, 1, false)->status, 200);
    const auto run = servertest::runOf(file(), kind, "read");
    ASSERT_FALSE(run.empty());

    auto slow = reader.client();
    servertest::receiveLittleAhead(slow);
    int replaced = 0;
    std::optional<servertest::HeldWriteLock> lock;
    const auto got = servertest::getPattern(slow, path, 1, [&](std::uint64_t received) {
        if (replaced != 0 || received < PieceBytes) return;
        auto other = writer.client();
        const auto answer = servertest::putPattern(other, path, PiecedBytes, 2, false);
        replaced = answer ? answer->status : -1;
        lock.emplace(file());
    });
    ASSERT_TRUE(lock);
    ASSERT_EQ(lock->failure(), "");
    EXPECT_TRUE(lock->letGo()) << "the lock's guard ran out before the reader ended";
    EXPECT_EQ(replaced, 200);
    EXPECT_EQ(servertest::outcome(got), wholeAnswer(HeldBytes));

    const auto next = http.Put(kind.path("cat", "next"), "a small blob", "application/octet-stream");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200) << next->body;
    EXPECT_TRUE(runGoes(run)) << servertest::countOf(file(), "SELECT COUNT(*) FROM BLOB_PIECE WHERE RUN = ?", {run})
                              << " pieces of the replaced run are left";
    EXPECT_EQ(servertest::outcome(servertest::getPattern(http, path, 2)), wholeAnswer(PiecedBytes));
    EXPECT_EQ(writer.process->interruptAndWait(), 0) << writer.process->err();
    EXPECT_EQ(reader.process->interruptAndWait(), 0) << reader.process->err();
}

// A reader whose client goes away in the middle of a blob that was replaced meanwhile, by its own server or by a
// second one that then stopped: the replaced run goes with the reader's end, without a write or a start.
TEST_F(ReadersBesideOtherProcesses, AReplacedRunGoesWhenItsReaderEndsEarlyWhicheverProcessReplacedIt) {
    const auto& kind = piecedKinds().front();
    for (const bool sameServer : {true, false}) {
        SCOPED_TRACE(sameServer ? "replaced by the reader's server" : "replaced by another server");
        const auto reader = start(sameServer ? "reader-alone" : "reader");
        ASSERT_FALSE(reader.url.empty()) << reader.process->err();
        std::optional<Server> writer;
        if (!sameServer) {
            writer = start("writer");
            ASSERT_FALSE(writer->url.empty()) << writer->process->err();
        }
        const auto path = kind.path("cat", "read");
        auto http = reader.client();
        ASSERT_EQ(servertest::putPattern(http, path, HeldBytes, 1, false)->status, 200);
        const auto run = servertest::runOf(file(), kind, "read");
        ASSERT_FALSE(run.empty());

        auto slow = reader.client();
        servertest::receiveLittleAhead(slow);
        int replaced = 0;
        std::uint64_t received = 0;
        // The client stops taking the body once the blob was replaced: the server's read ends there.
        const auto got = slow.Get(path, [&](const char*, std::size_t length) {
            received += length;
            if (received < PieceBytes) return true;
            auto other = writer ? writer->client() : reader.client();
            const auto answer = servertest::putPattern(other, path, PiecedBytes, 2, false);
            replaced = answer ? answer->status : -1;
            if (writer) {
                EXPECT_EQ(writer->process->interruptAndWait(), 0) << writer->process->err();
            }
            return false;
        });
        EXPECT_FALSE(got);
        EXPECT_EQ(replaced, 200);
        EXPECT_LT(received, HeldBytes);
        EXPECT_TRUE(runGoes(run)) << servertest::countOf(file(), "SELECT COUNT(*) FROM BLOB_PIECE WHERE RUN = ?", {run})
                                  << " pieces of the replaced run are left";
        EXPECT_EQ(servertest::outcome(servertest::getPattern(http, path, 2)), wholeAnswer(PiecedBytes));
        EXPECT_EQ(reader.process->interruptAndWait(), 0) << reader.process->err();
    }
}

// A server stopped just after a reader's client went away in the middle of a blob replaced meanwhile, so that the
// stop meets the collection that the read's end started: the server stops cleanly (no thread of it outlives its end,
// which a sanitizer build reports), and whatever the collection left is collected by the next start.
TEST_F(ReadersBesideOtherProcesses, AServerStoppedWhileAReadsEndCollectsStopsCleanlyAndTheNextStartCollectsTheRest) {
    const auto& kind = piecedKinds().front();
    const auto path = kind.path("cat", "read");
    const auto reader = start("reader");
    ASSERT_FALSE(reader.url.empty()) << reader.process->err();
    auto http = reader.client();
    ASSERT_EQ(servertest::putPattern(http, path, HeldBytes, 1, false)->status, 200);
    const auto former = servertest::runOf(file(), kind, "read");
    ASSERT_FALSE(former.empty());
    EXPECT_EQ(replaceWhileRead(reader, reader, path), 200);
    const auto status = reader.process->interruptAndWait();
    const auto said = reader.process->err();
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
    EXPECT_EQ(said.find("runtime error"), std::string::npos) << said;
    const auto next = start("next");
    ASSERT_FALSE(next.url.empty()) << next.process->err();
    EXPECT_TRUE(runGoes(former));
    EXPECT_EQ(next.process->interruptAndWait(), 0) << next.process->err();
}

// A reader of a server that goes in the middle of a blob that another server replaced meanwhile: that other server
// collects what was kept for the reader within seconds, with no write and no start, once the reader's process is gone.
TEST_F(ReadersBesideOtherProcesses, WhatAGoneServersReaderKeptGoesThroughAnotherServerWithNoWrite) {
    const auto& kind = piecedKinds().front();
    const auto path = kind.path("cat", "read");
    const auto reader = start("reader");
    const auto writer = start("writer");
    ASSERT_FALSE(reader.url.empty()) << reader.process->err();
    ASSERT_FALSE(writer.url.empty()) << writer.process->err();
    auto http = reader.client();
    ASSERT_EQ(servertest::putPattern(http, path, HeldBytes, 1, false)->status, 200);
    const auto former = servertest::runOf(file(), kind, "read");
    ASSERT_FALSE(former.empty());
    // The reader's process goes while its read is under way.
    EXPECT_EQ(replaceWhileRead(reader, writer, path, [&] { reader.process->interruptAndWait(SIGKILL); }), 200);
    EXPECT_TRUE(runGoes(former)) << servertest::countOf(file(), "SELECT COUNT(*) FROM BLOB_PIECE WHERE RUN = ?",
                                                        {former})
                                 << " pieces of the replaced run are left";
    auto after = writer.client();
    EXPECT_EQ(servertest::outcome(servertest::getPattern(after, path, 2)), wholeAnswer(PiecedBytes));
    EXPECT_EQ(writer.process->interruptAndWait(), 0) << writer.process->err();
}

// A layer of a few thousand objects deleted by `qev local catalog layer delete` with no server running: when the
// command ends, no row of the layer is left in the file, and once the file is vacuumed none of its bytes either.
TEST_F(ReadersBesideOtherProcesses, ALayerDeletedByTheCommandLeavesNoneOfItsRowsOrBytes) {
    const std::string marker = "deleted-object-marker-";
    {
        const auto server = start("filler");
        ASSERT_FALSE(server.url.empty()) << server.process->err();
        auto http = server.client();
        for (int i = 0; i < 2'000; ++i) {
            const auto put = http.Put("/blobstore/v2/catalogs/cat/layers/obj/keys/k" + std::to_string(i),
                                      marker + std::to_string(i) + std::string(400, 'x'), "application/octet-stream");
            ASSERT_TRUE(put && put->status == 200) << i;
        }
        ASSERT_EQ(server.process->interruptAndWait(), 0) << server.process->err();
    }
    const auto parts = [&] {
        return servertest::countOf(file(), "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE LAYER = 'obj'", {});
    };
    ASSERT_EQ(parts(), 2'000);
    const auto deleted = run({"local", "catalog", "layer", "delete", "zri:local:data:::cat", "obj"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(parts(), 0);
    EXPECT_EQ(servertest::rowsOf(file(), "DURABLE_VOLUME_PART_KEPT"), 0);
    {
        SQLite::Database database(file().string(), SQLite::OPEN_READWRITE);
        database.exec("VACUUM");
        database.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    std::ifstream in(file(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(marker), std::string::npos) << "the vacuumed file still holds a deleted object's bytes";
}

// A layer's deletion that the file refuses (an open publication of the layer names it) leaves the layer as it was
// after the command's end: every piece of its blobs in place, and each blob read whole by a server.
TEST_F(ReadersBesideOtherProcesses, ARefusedLayerDeletionLeavesEveryBlobWhole) {
    constexpr int blobs = 20;
    constexpr std::uint64_t size = PieceBytes + PieceBytes / 2;
    const auto& kind = piecedKinds().at(1);
    ASSERT_EQ(kind.layer, "ver");
    const auto path = [&](int i) { return kind.path("cat", "h" + std::to_string(i)); };
    {
        const auto server = start("filler");
        ASSERT_FALSE(server.url.empty()) << server.process->err();
        auto http = server.client();
        for (int i = 0; i < blobs; ++i) {
            const auto put = servertest::putPattern(http, path(i), size, 10 + i, false);
            ASSERT_TRUE(put && put->status == 200) << i;
        }
        const auto opened =
            http.Post("/publish/v2/catalogs/cat/publications", R"({"layerIds":["ver"]})", "application/json");
        ASSERT_TRUE(opened && opened->status < 300) << (opened ? opened->body : "no answer");
        const auto id = std::string(boost::json::parse(opened->body).at("id").as_string());
        const auto staged =
            http.Post("/publish/v2/catalogs/cat/layers/ver/publications/" + id + "/partitions",
                      R"({"partitions":[{"partition":"p1","dataHandle":"h0","dataSize":)" + std::to_string(size) + "}]}",
                      "application/json");
        ASSERT_TRUE(staged && staged->status < 300) << (staged ? staged->body : "no answer");
        ASSERT_EQ(server.process->interruptAndWait(), 0) << server.process->err();
    }
    const auto pieces = [&] { return servertest::countOf(file(), "SELECT COUNT(*) FROM BLOB_PIECE", {}); };
    const auto before = pieces();
    ASSERT_EQ(before, 2 * blobs);
    const auto deleted = run({"local", "catalog", "layer", "delete", "zri:local:data:::cat", "ver"});
    EXPECT_EQ(deleted.exitCode, 3) << deleted.out << deleted.err;
    EXPECT_EQ(pieces(), before) << "the refused deletion's end deleted pieces of the layer's blobs";
    const auto reader = start("reader");
    ASSERT_FALSE(reader.url.empty()) << reader.process->err();
    auto http = reader.client();
    for (int i = 0; i < blobs; ++i) {
        EXPECT_EQ(servertest::outcome(servertest::getPattern(http, path(i), 10 + i)), wholeAnswer(size)) << i;
    }
    EXPECT_EQ(reader.process->interruptAndWait(), 0) << reader.process->err();
}

// What another process left noted in the file while a server runs (here the parts of a deleted layer, as a process
// stopped in the middle of their collection leaves them) goes through that server within a bounded time, with no
// write and no start.
TEST_F(ReadersBesideOtherProcesses, ARunningServerCollectsWhatAStoppedProcessLeft) {
    const auto server = start("server");
    ASSERT_FALSE(server.url.empty()) << server.process->err();
    {
        SQLite::Database raw(file().string(), SQLite::OPEN_READWRITE);
        raw.exec("BEGIN");
        raw.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO "
            "DURABLE_VOLUME_PART (LAYER, ID, PART_NUMBER, PART_DATA) SELECT 'gone', printf('b%07d', i), 0, "
            "zeroblob(256) FROM n");
        raw.exec(
            "INSERT INTO DURABLE_VOLUME_PART_KEPT (LAYER, ID) SELECT DISTINCT LAYER, ID FROM DURABLE_VOLUME_PART "
            "WHERE LAYER = 'gone'");
        raw.exec("COMMIT");
    }
    const auto left = [&] { return servertest::rowsOf(file(), "DURABLE_VOLUME_PART_KEPT"); };
    EXPECT_TRUE(::support::pollUntil(
        [&] {
            return left() == 0 &&
                   servertest::countOf(file(), "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE LAYER = 'gone'", {}) ==
                       0;
        },
        ::support::BackgroundWorkLimit, std::chrono::milliseconds(200)))
        << left() << " notes left";
    EXPECT_EQ(server.process->interruptAndWait(), 0) << server.process->err();
}

// A reader of a server without a usable writers' folder (a plain file in its place) whose blob another process
// replaced: a start beside it that collects, once the upload expiry has passed, leaves it what it reads.
TEST_F(ReadersBesideOtherProcesses, AReaderOfAProcessWithoutAWritersFolderOutlivesTheUploadExpiryOfAStart) {
    home_.write("catalogs/.qev-writers", "a plain file where the writers' folder would be");
    const auto expiring = home_.write("expiry.conf", "ostrel.platform.data-local { upload-expiry = 2 seconds }\n");
    const auto reader = start("reader");
    const auto writer = start("writer");
    ASSERT_FALSE(reader.url.empty()) << reader.process->err();
    ASSERT_FALSE(writer.url.empty()) << writer.process->err();
    const auto path = piecedKinds().front().path("cat", "read");
    auto http = reader.client();
    ASSERT_EQ(servertest::putPattern(http, path, HeldBytes, 1, false)->status, 200);

    auto slow = reader.client();
    servertest::receiveLittleAhead(slow);
    int replaced = 0;
    std::optional<qev::test::RunResult> listed;
    const auto got = servertest::getPattern(slow, path, 1, [&](std::uint64_t received) {
        if (replaced != 0 || received < PieceBytes) return;
        auto other = writer.client();
        const auto answer = servertest::putPattern(other, path, PiecedBytes, 2, false);
        replaced = answer ? answer->status : -1;
        // Past the expiry of the start below, counted from the replacement.
        std::this_thread::sleep_for(std::chrono::seconds(4));
        listed = run({"local", "catalog", "list"}, {{"QEV_CONFIG", expiring.string()}});
    });
    EXPECT_EQ(replaced, 200);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->exitCode, 0) << listed->err;
    EXPECT_EQ(servertest::outcome(got), wholeAnswer(HeldBytes));
    EXPECT_TRUE(fs::is_regular_file(catalogs() / ".qev-writers"));
    EXPECT_EQ(writer.process->interruptAndWait(), 0) << writer.process->err();
    EXPECT_EQ(reader.process->interruptAndWait(), 0) << reader.process->err();
}

#ifdef __linux__
// A server of a user who may only read the catalog file and its folder, started beside a running server of the
// catalog's owner, or before it (answering 409 until the owner's makes the catalog's write-ahead log, then opening it
// late). Its reader in the middle of a blob that the owner's server replaces gets the first version whole: the
// owner's open made the folder's readers' lock file, which the other user may not make, and the reader is marked in
// it. Run as root, that user is "nobody" (a child started by a thread of that user); else the test is skipped.
TEST_F(ReadersBesideOtherProcesses, AReaderOfAUserWhoMayOnlyReadTheCatalogGetsAWholeVersionOfWhatItsOwnerReplaces) {
    if (const auto why = qev::test::whyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    if (qev::test::Sanitized) GTEST_SKIP() << "a sanitized qev cannot run as another user";
    const auto& kind = piecedKinds().front();
    const auto small = kind.path("cat", "small");
    const std::vector<std::string> orders{"beside", "late"};
    {
        const auto earlier = start("earlier");
        ASSERT_FALSE(earlier.url.empty()) << earlier.process->err();
        auto http = earlier.client();
        for (const auto& order : orders) {
            ASSERT_EQ(servertest::putPattern(http, kind.path("cat", order), HeldBytes, 1, false)->status, 200);
        }
        ASSERT_EQ(servertest::putPattern(http, small, 5, 1, false)->status, 200);
        ASSERT_EQ(earlier.process->interruptAndWait(), 0) << earlier.process->err();
    }
    const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(home_.path(), readable);
    fs::permissions(catalogs(), readable);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    const auto others = home_.path() / "other";
    fs::create_directories(others);
    const auto program =
        qev::test::runnableByOtherUser(qev::test::QevRunner::fromEnvironment("QEV_BINARY").binary(), others);

    for (const auto& order : orders) {
        SCOPED_TRACE(order);
        const bool late = order == "late";
        std::optional<Server> owner;
        if (!late) owner = start("owner-" + order);
        const auto reader = start("other/reader-" + order, program);
        ASSERT_TRUE(reader.process);
        ASSERT_FALSE(reader.url.empty()) << reader.process->err();
        if (late) {
            const auto before = reader.client().Get(small);
            ASSERT_TRUE(before);
            EXPECT_EQ(before->status, 409) << before->body.substr(0, 300);
            owner = start("owner-" + order);
        }
        ASSERT_FALSE(owner->url.empty()) << owner->process->err();
        ASSERT_TRUE(::support::pollUntil([&] {
            const auto got = reader.client().Get(small);
            return got && got->status == 200;
        })) << "the catalog never opened";

        const auto path = kind.path("cat", order);
        auto slow = reader.client();
        servertest::receiveLittleAhead(slow);
        int replaced = 0;
        const auto got = servertest::getPattern(slow, path, 1, [&](std::uint64_t received) {
            if (replaced != 0 || received < PieceBytes) return;
            auto other = owner->client();
            const auto answer = servertest::putPattern(other, path, PiecedBytes, 2, false);
            replaced = answer ? answer->status : -1;
        });
        EXPECT_EQ(replaced, 200);
        EXPECT_EQ(servertest::outcome(got), wholeAnswer(HeldBytes));
        EXPECT_EQ(servertest::outcome(servertest::getPattern(slow, path, 2)), wholeAnswer(PiecedBytes));
        // The owner's stop, the last, takes the lock file away: the next order begins without it.
        EXPECT_EQ(reader.process->interruptAndWait(), 0) << reader.process->err();
        EXPECT_EQ(owner->process->interruptAndWait(), 0) << owner->process->err();
        EXPECT_FALSE(fs::exists(catalogs() / ".qev-readers"));
    }
}
#endif

// The "error" text of a JSON error body; the body itself, marked, when it is none.
std::string errorOf(const std::string& body) {
    boost::system::error_code failed;
    const auto parsed = boost::json::parse(body, failed);
    if (!failed && parsed.is_object()) {
        if (const auto* error = parsed.as_object().if_contains("error"); error != nullptr && error->is_string()) {
            return std::string(error->as_string());
        }
    }
    return "not a JSON error: " + body.substr(0, 200);
}

// A blob by data handle whose layout names a run whose pieces were deleted (by hand, with no server running): its
// GET is refused before any body with an error that names the blob, and the server stops on an interrupt after it.
TEST_F(ReadersBesideOtherProcesses, AGetOfABlobWhosePiecesAreGoneIsRefusedAndTheServerStillStops) {
    std::vector<const servertest::PiecedKind*> kinds;
    for (const auto& kind : piecedKinds()) {
        if (!kind.runTable.empty()) kinds.push_back(&kind);
    }
    const auto handleOf = [](const servertest::PiecedKind& kind) { return "lost-" + kind.layer; };
    {
        const auto earlier = start("earlier");
        ASSERT_FALSE(earlier.url.empty()) << earlier.process->err();
        auto http = earlier.client();
        for (const auto* kind : kinds) {
            ASSERT_EQ(servertest::putPattern(http, kind->path("cat", handleOf(*kind)), PiecedBytes, kind->seed, false)
                          ->status,
                      200);
        }
        ASSERT_EQ(earlier.process->interruptAndWait(), 0) << earlier.process->err();
    }
    {
        SQLite::Database database(file().string(), SQLite::OPEN_READWRITE, 60000);
        for (const auto* kind : kinds) {
            const auto run = servertest::runOf(file(), *kind, handleOf(*kind));
            ASSERT_FALSE(run.empty()) << kind->name;
            SQLite::Statement remove(database, "DELETE FROM BLOB_PIECE WHERE RUN = ?");
            remove.bind(1, run);
            EXPECT_GT(remove.exec(), 0) << kind->name;
        }
    }
    const auto server = start("server");
    ASSERT_FALSE(server.url.empty()) << server.process->err();
    std::vector<std::future<httplib::Result>> gets;
    for (const auto* kind : kinds) {
        gets.push_back(std::async(std::launch::async, [&server, path = kind->path("cat", handleOf(*kind))] {
            return server.client().Get(path);
        }));
    }
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i]->name);
        const auto got = gets[i].get();
        EXPECT_TRUE(got) << "no answer";
        if (!got) continue;
        EXPECT_NE(got->status, 200);
        EXPECT_NE(errorOf(got->body).find(handleOf(*kinds[i])), std::string::npos) << got->body.substr(0, 200);
    }
    EXPECT_EQ(server.process->interruptAndWait(), 0) << server.process->err();
}

// The paths below a folder, relative to it, sorted.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        paths.push_back(fs::relative(entry.path(), folder).generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A server that only read pieced blobs of every kind, which an earlier process stored, leaves nothing in the catalog
// folder after a clean stop that was not there before it started: no lock file of its own.
TEST_F(ReadersBesideOtherProcesses, AServerThatOnlyReadLeavesNothingNewInTheCatalogFolder) {
    ASSERT_NO_FATAL_FAILURE(storeEveryKindByAnEarlierServer());
    const auto before = listing(catalogs());
    {
        const auto reader = start("reader");
        ASSERT_FALSE(reader.url.empty()) << reader.process->err();
        EXPECT_EQ(servertest::outcomes(servertest::getEveryKind(reader.url, "cat", "read")),
                  servertest::wholeForEveryKind());
        EXPECT_EQ(reader.process->interruptAndWait(), 0) << reader.process->err();
    }
    const auto after = listing(catalogs());
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    EXPECT_EQ(added, std::vector<std::string>{}) << "before: " << ::testing::PrintToString(before);
}

// A local command that only read a pieced blob (an object by key, in parts), which an earlier process stored, leaves
// nothing in the catalog folder that was not there before it: no lock file of its own, as after a server's clean stop.
TEST_F(ReadersBesideOtherProcesses, ALocalCommandThatOnlyReadLeavesNothingNewInTheCatalogFolder) {
    ASSERT_NO_FATAL_FAILURE(storeEveryKindByAnEarlierServer());
    const auto before = listing(catalogs());
    const auto& object = piecedKinds().back();
    ASSERT_TRUE(object.runTable.empty()) << object.name;
    const auto got =
        run({"local", "catalog", "layer", "object", "get", "zri:local:data:::cat", object.layer, "--key", "read"});
    ASSERT_EQ(got.exitCode, 0) << got.err;
    EXPECT_TRUE(got.outBytes == servertest::pattern(PiecedBytes, object.seed))
        << got.outBytes.size() << " bytes, not the object's " << PiecedBytes;
    EXPECT_FALSE(fs::exists(catalogs() / ".qev-readers"));
    EXPECT_FALSE(fs::exists(catalogs() / ".qev-writers"));
    const auto after = listing(catalogs());
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    EXPECT_EQ(added, std::vector<std::string>{}) << "before: " << ::testing::PrintToString(before);
}

// The reader tables of an earlier build, as it made them in a catalog file, for the rows of `read` that share the
// values of `key`: its readers' records, the keys kept for them, and the triggers that kept and removed the rows.
std::vector<std::string> earlierReaderTables(const std::string& read, const std::vector<std::string>& key) {
    std::string columns;
    std::string names;
    std::string values;
    std::string sameOld;
    for (const auto& column : key) {
        columns += "\"" + column + "\" VARCHAR(254) NOT NULL, ";
        names += (names.empty() ? "\"" : ", \"") + column + "\"";
        values += (values.empty() ? "OLD.\"" : ", OLD.\"") + column + "\"";
        sameOld += (sameOld.empty() ? " WHERE \"" : " AND \"") + column + "\" = OLD.\"" + column + "\"";
    }
    const std::string readers = read + "_READER";
    const std::string kept = read + "_KEPT";
    const auto readOf = [&](const std::string& table) {
        return "EXISTS (SELECT 1 FROM \"" + table + "\"" + sameOld + ")";
    };
    return {"CREATE TABLE IF NOT EXISTS \"" + kept + "\" (" + columns + "CONSTRAINT \"PK_" + kept + "\" PRIMARY KEY (" +
                names + "))",
            "CREATE TABLE IF NOT EXISTS \"" + readers + "\" (" + columns +
                "\"READER\" VARCHAR(254) NOT NULL, \"STARTED\" INTEGER NOT NULL, CONSTRAINT \"PK_" + readers +
                "\" PRIMARY KEY (" + names + ", \"READER\"))",
            "CREATE TRIGGER IF NOT EXISTS \"TRG_" + read + "_KEPT_FOR_READER\" BEFORE DELETE ON \"" + read +
                "\" WHEN " + readOf(readers) + " BEGIN INSERT OR IGNORE INTO \"" + kept + "\" (" + names +
                ") VALUES (" + values + "); SELECT RAISE(IGNORE); END",
            "CREATE TRIGGER IF NOT EXISTS \"TRG_" + readers + "_ENDS\" AFTER DELETE ON \"" + readers + "\" WHEN NOT " +
                readOf(readers) + " AND " + readOf(kept) + " BEGIN DELETE FROM \"" + kept + "\"" + sameOld +
                "; DELETE FROM \"" + read + "\"" + sameOld + "; END"};
}

// A catalog file that an earlier build left as a process of it was killed while it read: records of its readers of
// every blob stored, and what was kept for them of a replaced volatile blob and a replaced object, all of a writer
// whose lock file nobody holds. The first start cleans them, and every blob stored reads as it was stored.
TEST_F(ReadersBesideOtherProcesses, TheFirstStartCleansTheReadersAndKeptRowsThatAnEarlierBuildLeft) {
    ASSERT_NO_FATAL_FAILURE(storeEveryKindByAnEarlierServer());
    const std::string killed = "5f8c2e1a-93d4-4b6f-a0e7-1c2d3e4f5a6b";
    home_.write("catalogs/.qev-writers/" + killed + ".lock", "");
    const std::string readerId = killed + "/0b1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e";
    const std::string keptRun = killed + "/7a6b5c4d-3e2f-4a1b-9c8d-7e6f5a4b3c2d";
    const std::string keptBlob = "d4c3b2a1-0f9e-4d8c-b7a6-958473625140";
    const auto volatileRun = servertest::runOf(file(), piecedKinds()[0], "read");
    const auto objectBlob =
        servertest::columnOf(file(), "SELECT BLOB_ID FROM METADATA_OBJECT WHERE LAYER = 'obj' AND KEY = 'read'");
    ASSERT_FALSE(volatileRun.empty());
    ASSERT_EQ(objectBlob.size(), 1u);
    {
        SQLite::Database database(file().string(), SQLite::OPEN_READWRITE, 60000);
        for (const auto& tables : {earlierReaderTables("BLOB_PIECE", {"RUN"}),
                                   earlierReaderTables("DURABLE_VOLUME_PART", {"LAYER", "ID"})}) {
            for (const auto& statement : tables) database.exec(statement);
        }
        const auto exec = [&](const std::string& sql, const std::vector<std::string>& params) {
            SQLite::Statement statement(database, sql);
            for (std::size_t i = 0; i < params.size(); ++i) statement.bind(static_cast<int>(i) + 1, params[i]);
            statement.exec();
        };
        const auto& started = ostrel::platform::data::local::dataservice::db::module::sqlNowMillis();
        // Its readers of the blobs stored.
        exec("INSERT INTO BLOB_PIECE_READER (RUN, READER, STARTED) SELECT RUN, ?, " + started +
                 " FROM BLOB_VOLATILE_VOLUME_RUN UNION SELECT RUN, ?, " + started + " FROM BLOB_DURABLE_VOLUME_RUN",
             {readerId, readerId});
        exec("INSERT INTO DURABLE_VOLUME_PART_READER (LAYER, ID, READER, STARTED) SELECT LAYER, BLOB_ID, ?, " +
                 started + " FROM METADATA_OBJECT",
             {readerId});
        // The pieces of a volatile blob's run that a replacement left for a reader, and the parts of an object's.
        exec("INSERT INTO BLOB_PIECE (RUN, PIECE, DATA) SELECT ?, PIECE, DATA FROM BLOB_PIECE WHERE RUN = ?",
             {keptRun, volatileRun});
        exec("DELETE FROM BLOB_PIECE_OPEN_RUN WHERE RUN = ?", {keptRun});
        exec("INSERT INTO BLOB_PIECE_KEPT (RUN) VALUES (?)", {keptRun});
        exec("INSERT INTO BLOB_PIECE_READER (RUN, READER, STARTED) VALUES (?, ?, " + started + ")",
             {keptRun, readerId});
        exec(
            "INSERT INTO DURABLE_VOLUME_PART (LAYER, ID, PART_NUMBER, PART_DATA) SELECT LAYER, ?, PART_NUMBER, "
            "PART_DATA FROM DURABLE_VOLUME_PART WHERE LAYER = 'obj' AND ID = ?",
            {keptBlob, objectBlob.front()});
        exec("DELETE FROM DURABLE_VOLUME_OPEN_UPLOAD WHERE LAYER = 'obj' AND ID = ?", {keptBlob});
        exec("INSERT INTO DURABLE_VOLUME_PART_KEPT (LAYER, ID) VALUES ('obj', ?)", {keptBlob});
        exec(
            "INSERT INTO DURABLE_VOLUME_PART_READER (LAYER, ID, READER, STARTED) VALUES ('obj', ?, ?, " + started + ")",
            {keptBlob, readerId});
    }
    const auto keptPieces = [&] {
        return servertest::countOf(file(), "SELECT COUNT(*) FROM BLOB_PIECE WHERE RUN = ?", {keptRun});
    };
    const auto keptParts = [&] {
        return servertest::countOf(file(), "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE ID = ?", {keptBlob});
    };
    ASSERT_EQ(keptPieces(), 4);
    ASSERT_GE(keptParts(), 1);
    ASSERT_EQ(servertest::rowsOf(file(), "BLOB_PIECE_READER"), 3);

    // A short command's start cleans the records, and hands what was kept for them to the catalog's thread; a
    // server's collects it all.
    const auto listed = run({"local", "catalog", "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    for (const char* table : {"BLOB_PIECE_READER", "DURABLE_VOLUME_PART_READER"}) {
        EXPECT_EQ(servertest::rowsOf(file(), table), 0) << table;
    }
    const auto server = start("server");
    ASSERT_FALSE(server.url.empty()) << server.process->err();
    EXPECT_TRUE(::support::pollUntil(
        [&] {
            return servertest::rowsOf(file(), "BLOB_PIECE_KEPT") == 0 &&
                   servertest::rowsOf(file(), "DURABLE_VOLUME_PART_KEPT") == 0 && keptPieces() == 0 && keptParts() == 0;
        },
        ::support::BackgroundWorkLimit, std::chrono::milliseconds(20)));
    EXPECT_EQ(servertest::outcomes(servertest::getEveryKind(server.url, "cat", "read")),
              servertest::wholeForEveryKind());
    EXPECT_EQ(server.process->interruptAndWait(), 0) << server.process->err();
}

}  // namespace

}  // namespace readers_beside_writers_test
