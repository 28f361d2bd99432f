#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "LocalDbTestSupport.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"
#include "support/OtherUser.h"
#include "support/Polling.h"

using namespace localdb_test;
using ds::CatalogDatabase;
using ds::FolderDsMount;
using ds::MemoryDsMount;
using ostrel::platform::data::local::common::NoSuchElementException;

namespace {

const std::string folderLogger = "com.ostrel.platform.data.local.dataservice.db.FolderDsMount";

void makeCatalog(const std::string& path, const std::string& value = "v") {
    auto database = openFile(path);
    properties(database).put("k", value);
}

// A catalog made in one folder, then moved into another whole.
void moveCatalogIn(const TempFolder& from, const TempFolder& to, const std::string& name,
                   const std::string& value = "v") {
    makeCatalog(from.file(name), value);
    std::filesystem::rename(from.file(name), to.file(name));
}

// A folder mount whose deletion of one file fails, as a file still in use does on some systems.
class FailingFolderMount : public FolderDsMount {
public:
    using FolderDsMount::FolderDsMount;
    std::string failOn;

protected:
    void deleteFile(const std::string& path) override {
        if (std::filesystem::path(path) == std::filesystem::path(failOn))
            throw std::filesystem::filesystem_error("in use", path,
                                                    std::make_error_code(std::errc::device_or_resource_busy));
        FolderDsMount::deleteFile(path);
    }
};

}  // namespace

TEST(FolderMount, ScanMountsValidCatalogFilesOnly) {
    TempFolder folder;
    makeCatalog(folder.file("abc.db"));
    makeCatalog(folder.file("ok-2.db"));
    // Names that differ from a catalog's only in case are other names to a Windows folder too.
    for (const auto* name : {"abc.db-shm", "abc.db-journal", "a.b.db", "abd.DB", "abc.db.bak"}) {
        writeFile(folder.file(name), "x");
    }
    makeCatalog(folder.file("ABE.db"));
    makeCatalog(folder.file("ab.db"));
    writeFile(folder.file("bad.db"), std::string(2048, 'g'));
    std::filesystem::create_directories(folder.path() / "sub");

    LogCapture log(folderLogger);
    FolderDsMount mount(folder.path());
    EXPECT_EQ(mount.keys(), (std::set<std::string>{"abc", "ok-2"}));
    EXPECT_TRUE(log.contains("warning Invalid catalog ID: ABE"));
    EXPECT_TRUE(log.contains("warning Invalid catalog ID: ab"));
    EXPECT_TRUE(log.contains("warning Cannot mount catalog bad: "));
    EXPECT_TRUE(log.contains("info Mounted catalog: abc"));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("a.b"), std::string::npos) << line;
        EXPECT_EQ(line.find("abd.DB"), std::string::npos) << line;
    }
    // Nothing was lost or changed: the garbage file is as it was.
    EXPECT_EQ(readFile(folder.file("bad.db")), std::string(2048, 'g'));
    EXPECT_EQ(properties(mount.apply("abc")).get("k"), "v");
    try {
        mount.apply("zzz");
        FAIL();
    } catch (const NoSuchElementException& e) {
        EXPECT_STREQ(e.what(), "zzz does not exist");
    }
}

TEST(FolderMount, RefusedCatalogFileGivesItsReason) {
    TempFolder folder;
    {
        SQLite::Database raw(folder.file("old.db"), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        raw.exec("CREATE TABLE DATABASE_SCHEMA_VERSION (VERSION INTEGER NOT NULL PRIMARY KEY)");
        raw.exec("INSERT INTO DATABASE_SCHEMA_VERSION VALUES (1)");
    }
    const auto before = readFile(folder.file("old.db"));
    FolderDsMount mount(folder.path());
    EXPECT_EQ(mount.keys(), std::set<std::string>{});
    try {
        mount.apply("old");
        FAIL();
    } catch (const ostrel::platform::data::local::common::db::MountRefused& e) {
        EXPECT_STREQ(
            e.what(),
            "Catalog old cannot be opened: Existing database with incompatible version. Found: 1, expected: 2");
    }
    EXPECT_EQ(readFile(folder.file("old.db")), before);
    // Once the file is gone, the id is plainly unknown again.
    std::filesystem::remove(folder.file("old.db"));
    mount.fullSync();
    EXPECT_THROW(mount.apply("old"), NoSuchElementException);
}

#ifdef __linux__
// A user who may only read a catalog file, in a folder where it may not make files, cannot open it while no server of
// the owner has it open: the engine needs its write-ahead log beside it, which only such a server makes. The refusal
// says what to do, and a lookup of the id tries the file again a second after it, the owner's open since letting this
// user in, though nothing changed in the folder to notice. Run as root, that user is "nobody" (a thread of its own).
TEST(FolderMount, ACatalogThatOnlyItsOwnersOpenLetsOtherUsersReadIsTriedAgainLater) {
    if (const auto why = qev::test::whyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    namespace fs = std::filesystem;
    TempFolder folder;
    const auto file = folder.file("shared.db");
    makeCatalog(file, "kept");
    const auto readable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder.path(), readable);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    auto now = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    engine::DatabaseSettings settings;
    settings.now = [now] { return *now; };
    std::unique_ptr<FolderDsMount> mount;
    const auto asOther = [&](const std::function<void()>& call) {
        ASSERT_TRUE(qev::test::asOtherUser(call)) << "the thread could not become another user";
    };
    // What a lookup of the id as the other user gives: the catalog's value, or the failure.
    const auto lookup = [&] {
        std::string told;
        asOther([&] {
            try {
                told = "opened: " + properties(mount->apply("shared")).get("k").value_or("none");
            } catch (const std::exception& e) {
                told = e.what();
            }
        });
        return told;
    };
    asOther([&] { mount = std::make_unique<FolderDsMount>(folder.path(), settings); });
    const auto first = lookup();
    EXPECT_TRUE(first.starts_with("Catalog shared cannot be opened: SQLite error 1544 [attempt to write a readonly "
                                  "database]"))
        << first;
    EXPECT_TRUE(first.ends_with(". This user may not make the catalog's write-ahead log in " +
                                folder.path().generic_string() +
                                ": a server of the catalog's owner makes it as it opens the catalog, and keeps it while "
                                "the catalog is open; start one first, or let this user write to the folder"))
        << first;

    const auto owners = openFile(file);
    EXPECT_EQ(lookup(), first) << "tried again within a second";
    *now += std::chrono::seconds(1);
    EXPECT_EQ(lookup(), "opened: kept");
    asOther([&] { mount.reset(); });
    owners->close();
}
#endif

TEST(FolderMount, BadIdsAreRefusedAndNothingIsCreated) {
    TempFolder folder;
    FolderDsMount mount(folder.path() / "local");
    const std::vector<std::string> ids{"ABC", "ab", "sub/abc1", "a.b.db", "abc.DB", "../abc", ""};
    for (const auto& id : ids) {
        EXPECT_THROW(mount.put(id), std::invalid_argument) << id;
    }
    try {
        mount.put("ABC");
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(
            e.what(),
            "requirement failed: Catalog id may only contain a-z, 0-9 and '-' characters, catalog id given: ABC");
    }
    try {
        mount.put("ab");
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "requirement failed: Catalog ID must be at least 3 characters long and 63 characters maximum, "
                     "catalog ID given: ab");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "local"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "abc.db"));
    EXPECT_TRUE(mount.keys().empty());
}

TEST(FolderMount, PutAndRemove) {
    TempFolder folder;
    FolderDsMount mount(folder.path());
    auto database = mount.put("abc");
    EXPECT_TRUE(std::filesystem::exists(folder.file("abc.db")));
    EXPECT_EQ(mount.apply("abc"), database);
    const auto before = mount.keys();
    try {
        mount.put("abc");
        FAIL();
    } catch (const ds::CatalogMount::AlreadyExists& e) {
        EXPECT_STREQ(e.what(), "Catalog abc already exists");
        EXPECT_EQ(e.id(), "abc");
    }
    EXPECT_EQ(mount.apply("abc"), database);
    EXPECT_EQ(before, mount.keys());

    EXPECT_FALSE(mount.remove("zzz"));
    EXPECT_TRUE(mount.remove("abc"));
    EXPECT_FALSE(mount.remove("abc"));
    EXPECT_EQ(mount.get("abc"), nullptr);
    for (const auto* name : {"abc.db", "abc.db-wal", "abc.db-shm"}) {
        EXPECT_FALSE(std::filesystem::exists(folder.file(name))) << name;
    }
    // A thread that still holds the removed catalog neither reads it nor brings it back.
    EXPECT_THROW(properties(database).put("k", "v"), engine::DatabaseClosedException);
    EXPECT_FALSE(std::filesystem::exists(folder.file("abc.db")));
    EXPECT_TRUE(mount.keys().empty());
}

TEST(FolderMount, FailedRemoveLosesNoCommittedData) {
    TempFolder folder;
    FailingFolderMount mount(folder.path());
    auto database = mount.put("abc");
    properties(database).put("k", "committed");
    mount.failOn = folder.file("abc.db");
    EXPECT_THROW(mount.remove("abc"), std::filesystem::filesystem_error);
    // The main file failed first, so its log and side files are untouched, and the log was folded into it.
    ASSERT_TRUE(std::filesystem::exists(folder.file("abc.db")));
    std::filesystem::remove(folder.file("abc.db-wal"));
    std::filesystem::remove(folder.file("abc.db-shm"));
    EXPECT_EQ(properties(openFile(folder.file("abc.db"))).get("k"), "committed");
    // The next full listing mounts it again.
    mount.fullSync();
    EXPECT_EQ(properties(mount.apply("abc")).get("k"), "committed");
}

// A catalog removed while an action on it still runs is closed once the action ends, outside the folder's lock; its
// id stays reserved until its files are gone. Meanwhile other catalogs are served, a full listing does not mount its
// files again, and a put of the id waits, then makes a new catalog that the removal leaves alone.
TEST(FolderMount, ARemovedIdStaysReservedUntilItsFilesAreGone) {
    TempFolder folder;
    FolderDsMount mount(folder.path());
    auto old = mount.put("abc");
    properties(old).put("k", "old");
    properties(mount.put("other")).put("k", "other");
    ASSERT_TRUE(old->db().enter());  // an action that still runs on the catalog

    std::thread removal([&] { EXPECT_TRUE(mount.remove("abc")); });
    EXPECT_TRUE(support::pollUntil([&] { return old->db().closed(); }));
    std::optional<std::string> foundInNew = "not put";
    std::thread again([&] {
        auto fresh = mount.put("abc");
        foundInNew = properties(fresh).get("k");
        properties(fresh).put("k", "new");
    });
    EXPECT_EQ(properties(mount.apply("other")).get("k"), "other");
    EXPECT_EQ(mount.get("abc"), nullptr);
    mount.fullSync();
    EXPECT_EQ(mount.keys(), std::set<std::string>{"other"});
    EXPECT_TRUE(std::filesystem::exists(folder.file("abc.db")));
    old->db().leave();
    removal.join();
    again.join();

    EXPECT_EQ(foundInNew, std::nullopt);
    ASSERT_TRUE(std::filesystem::exists(folder.file("abc.db")));
    EXPECT_EQ(properties(mount.apply("abc")).get("k"), "new");
    EXPECT_EQ(mount.keys(), (std::set<std::string>{"abc", "other"}));
}

TEST(FolderMount, StaleSideFilesAreNotAppliedToANewCatalog) {
    TempFolder folder;
    writeFile(folder.file("abc.db-wal"), std::string(100, 'w'));
    writeFile(folder.file("abc.db-shm"), std::string(100, 's'));
    FolderDsMount mount(folder.path());
    auto database = mount.put("abc");
    EXPECT_EQ(properties(database).get("k"), std::nullopt);
}

// Both ways of following the folder: the system's notices, and the folder's change time read on each access.
constexpr base::watch::FolderWatchMode watchModes[] = {base::watch::FolderWatchMode::Notices,
                                                       base::watch::FolderWatchMode::ChangeTime};

TEST(FolderMount, FollowsTheFolder) {
    for (const auto mode : watchModes) {
        SCOPED_TRACE(mode == base::watch::FolderWatchMode::Notices ? "notices" : "change time");
        TempFolder folder;
        TempFolder elsewhere;
        FolderDsMount mount(folder.path(), {}, mode);
        EXPECT_TRUE(mount.keys().empty());

        moveCatalogIn(elsewhere, folder, "new.db", "copied");
        EXPECT_EQ(mount.keys(), std::set<std::string>{"new"});
        EXPECT_EQ(properties(mount.apply("new")).get("k"), "copied");

        // Created and deleted between two reads: nothing is mounted.
        moveCatalogIn(elsewhere, folder, "brief.db");
        std::filesystem::remove(folder.file("brief.db"));
        EXPECT_EQ(mount.keys(), std::set<std::string>{"new"});
    }
}

// A mounted catalog's file moved away and back, then removed, while the mount holds it open (which Windows refuses).
TEST(FolderMount, FollowsAnOpenCatalogMovedOrRemoved) {
    for (const auto mode : watchModes) {
        SCOPED_TRACE(mode == base::watch::FolderWatchMode::Notices ? "notices" : "change time");
        TempFolder folder;
        TempFolder elsewhere;
        FolderDsMount mount(folder.path(), {}, mode);
        moveCatalogIn(elsewhere, folder, "new.db", "moved");
        EXPECT_EQ(mount.keys(), std::set<std::string>{"new"});
        auto kept = mount.apply("new");
        EXPECT_EQ(properties(kept).get("k"), "moved");
        // Deleted and created again between two reads: the same database object stays mounted.
        std::filesystem::rename(folder.file("new.db"), elsewhere.file("new.db"));
        std::filesystem::rename(elsewhere.file("new.db"), folder.file("new.db"));
        EXPECT_EQ(mount.apply("new"), kept);

        LogCapture log(folderLogger);
        std::filesystem::remove(folder.file("new.db"));
        EXPECT_EQ(mount.get("new"), nullptr);
        if (mode == base::watch::FolderWatchMode::Notices) {
            EXPECT_TRUE(log.contains("warning Catalog file no longer exists: new"));
        }
        EXPECT_FALSE(std::filesystem::exists(folder.file("new.db-wal")));
    }
}

TEST(FolderMount, LostNoticesLeadToAFullListing) {
    TempFolder folder, elsewhere;
    FolderDsMount mount(folder.path());
    moveCatalogIn(elsewhere, folder, "abc.db");
    // More notices than the platform queues: some are lost, and the mount lists the folder again.
    for (int i = 0; i < 17000; ++i) std::ofstream(folder.path() / ("n" + std::to_string(i) + ".txt"));
    LogCapture log(folderLogger);
    EXPECT_EQ(mount.keys(), std::set<std::string>{"abc"});
    EXPECT_TRUE(log.contains("debug Overflow event while watching folder " + folder.path().generic_string() +
                             ". Full syncing."));
}

TEST(FolderMount, DeletedFolderIsReportedOnce) {
    for (const auto mode : watchModes) {
        TempFolder folder;
        const auto local = folder.path() / "local";
        FolderDsMount mount(local, {}, mode);
        mount.put("abc");
        std::filesystem::remove_all(local);
        try {
            mount.keys();
            FAIL();
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "requirement failed: Folder " + local.generic_string() + " is invalid");
        }
        EXPECT_EQ(mount.keys(), std::set<std::string>{"abc"});
    }
}

TEST(MemoryMount, PutRemoveAndBadNames) {
    MemoryDsMount mount;
    auto database = mount.put("mem-abc");
    properties(database).put("k", "v");
    EXPECT_THROW(mount.put("mem-abc"), ds::CatalogMount::AlreadyExists);
    EXPECT_TRUE(mount.remove("mem-abc"));
    EXPECT_THROW(properties(database).get("k"), engine::DatabaseClosedException);
    auto fresh = mount.put("mem-abc");
    EXPECT_EQ(properties(fresh).get("k"), std::nullopt);
    // Names that could reach the engine's URI are refused.
    for (const auto* id : {"a?mode=ro", "x&vfs=unix", "ABC", "ab"}) EXPECT_THROW(mount.put(id), std::invalid_argument);
    EXPECT_EQ(mount.keys(), std::set<std::string>{"mem-abc"});
    mount.remove("mem-abc");
}

TEST(MultiMount, ChainOrder) {
    TempFolder first, last;
    makeCatalog(first.file("abc.db"), "first");
    makeCatalog(last.file("abc.db"), "last");
    auto front = std::make_shared<FolderDsMount>(first.path());
    auto back = std::make_shared<FolderDsMount>(last.path());
    ds::CatalogMultiMount chain({front, back}, back);
    EXPECT_EQ(properties(chain.apply("abc")).get("k"), "first");
    EXPECT_EQ(chain.keys(), std::set<std::string>{"abc"});
    EXPECT_THROW(chain.put("abc"), ds::CatalogMount::AlreadyExists);
    chain.put("new");
    EXPECT_TRUE(back->get("new"));
    EXPECT_FALSE(front->get("new"));
    EXPECT_TRUE(chain.remove("abc"));
    EXPECT_EQ(properties(chain.apply("abc")).get("k"), "last");

    // A file that arrived in a member but was not noticed yet is found by the chain's check.
    makeCatalog(first.file("late.db"));
    EXPECT_THROW(chain.put("late"), ds::CatalogMount::AlreadyExists);

    auto stray = std::make_shared<MemoryDsMount>();
    EXPECT_THROW(ds::CatalogMultiMount({front}, stray), std::invalid_argument);
    EXPECT_THROW(ds::CatalogMultiMount({}, stray), std::invalid_argument);
    try {
        ds::CatalogMultiMount({front}, back);
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "requirement failed: putMount must be included in the sequence of mounts");
    }
}

namespace {

// The mounts whose removal of a catalog ends with the reads of it under way, over settings whose lock deadline (the
// bound of their waits for such a removal) is small; what is left of a removed catalog "abc" once its removal is over.
struct RemovingMount {
    const char* name;
    std::unique_ptr<ds::CatalogMount> (*make)(const TempFolder& folder, const engine::DatabaseSettings& settings);
    std::string (*left)(const TempFolder& folder);
};

const RemovingMount removingMounts[] = {
    {"folder",
     [](const TempFolder& folder, const engine::DatabaseSettings& settings) -> std::unique_ptr<ds::CatalogMount> {
         return std::make_unique<FolderDsMount>(folder.path(), settings);
     },
     [](const TempFolder& folder) -> std::string {
         for (const auto* name : {"abc.db", "abc.db-wal", "abc.db-shm"}) {
             if (std::filesystem::exists(folder.file(name))) return std::string("file left: ") + name;
         }
         return "nothing left";
     }},
    {"memory",
     [](const TempFolder&, const engine::DatabaseSettings& settings) -> std::unique_ptr<ds::CatalogMount> {
         return std::make_unique<MemoryDsMount>(settings);
     },
     [](const TempFolder&) -> std::string {
         MemoryDsMount fresh;
         const auto found = properties(fresh.put("abc")).get("k");
         return found ? "old catalog left: " + *found : "nothing left";
     }},
};

engine::DatabaseSettings smallLockDeadline() {
    engine::DatabaseSettings settings;
    settings.lockDeadline = std::chrono::milliseconds(50);
    return settings;
}

}  // namespace

// A put of an id whose removal waits for a read under way gives up once it has waited the lock deadline, as a write
// to a busy catalog does, with a conflict that names the catalog; once the read has ended, the put makes a new
// catalog.
TEST(RemovingMount, APutOfAnIdStillBeingRemovedIsAConflictUntilTheRemovalIsOver) {
    for (const auto& kind : removingMounts) {
        SCOPED_TRACE(kind.name);
        TempFolder folder;
        auto mount = kind.make(folder, smallLockDeadline());
        auto old = mount->put("abc");
        properties(old).put("k", "old");
        ASSERT_TRUE(old->db().enter());  // a read that still runs on the catalog
        EXPECT_TRUE(mount->remove("abc"));

        auto put = std::async(std::launch::async, [&] {
            return failure<engine::DatabaseLockTimeoutException>([&] { mount->put("abc"); });
        });
        EXPECT_EQ(put.wait_for(support::BackgroundWorkLimit), std::future_status::ready) << "the put waited";
        old->db().leave();
        EXPECT_EQ(put.get(), "Catalog abc is still being deleted");

        EXPECT_EQ(kind.left(folder), "nothing left");
        EXPECT_EQ(properties(mount->put("abc")).get("k"), std::nullopt);
    }
}

// A mount that goes while a read of a catalog it removed still runs waits for that read at most the lock deadline;
// the read goes on, and the removal is over with its end.
TEST(RemovingMount, AMountGoesWhileAReadOfARemovedCatalogStillRuns) {
    for (const auto& kind : removingMounts) {
        SCOPED_TRACE(kind.name);
        TempFolder folder;
        auto mount = kind.make(folder, smallLockDeadline());
        auto old = mount->put("abc");
        properties(old).put("k", "old");
        ASSERT_TRUE(old->db().enter());
        EXPECT_TRUE(mount->remove("abc"));

        auto gone = std::async(std::launch::async, [&] { mount.reset(); });
        EXPECT_EQ(gone.wait_for(support::BackgroundWorkLimit), std::future_status::ready) << "the mount waited";
        {
            db::DatabaseHandle::ForEnteredWork read(old->db());
            EXPECT_EQ(properties(old).get("k"), "old");
        }
        old->db().leave();
        gone.wait();
        EXPECT_EQ(kind.left(folder), "nothing left");
    }
}
