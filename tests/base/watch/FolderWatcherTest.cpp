#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "base/watch/FolderWatcher.h"

namespace {

using base::watch::FolderEvent;
using base::watch::FolderWatcher;

std::filesystem::path freshFolder() {
    std::random_device device;
    auto path = std::filesystem::temp_directory_path() / ("qev-watch-" + std::to_string(device()));
    std::filesystem::create_directories(path);
    return path;
}

std::vector<std::pair<FolderEvent::Kind, std::string>> entries(const base::watch::FolderPoll& poll) {
    std::vector<std::pair<FolderEvent::Kind, std::string>> out;
    for (const auto& event : poll.events) out.emplace_back(event.kind, event.name);
    return out;
}

}  // namespace

TEST(FolderWatcher, ReportsCreatedAndDeletedEntriesInOrder) {
    const auto folder = freshFolder();
    auto watcher = FolderWatcher::create(folder);
    EXPECT_TRUE(watcher->poll().events.empty());
    std::ofstream(folder / "a.db") << "x";
    std::filesystem::rename(folder / "a.db", folder / "b.db");
    std::filesystem::create_directory(folder / "sub");
    std::ofstream(folder / "sub" / "nested.db") << "x";  // not reported: only the folder itself is watched
    std::filesystem::remove(folder / "b.db");
    const auto poll = watcher->poll();
    EXPECT_TRUE(poll.valid);
    using Kind = FolderEvent::Kind;
    EXPECT_EQ(entries(poll), (std::vector<std::pair<Kind, std::string>>{{Kind::Created, "a.db"},
                                                                        {Kind::Deleted, "a.db"},
                                                                        {Kind::Created, "b.db"},
                                                                        {Kind::Created, "sub"},
                                                                        {Kind::Deleted, "b.db"}}));
    EXPECT_TRUE(watcher->poll().events.empty());
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(watcher->poll().valid);
    // Once gone, the watch reports nothing more.
    const auto after = watcher->poll();
    EXPECT_TRUE(after.valid);
    EXPECT_TRUE(after.events.empty());
}

TEST(FolderWatcher, MissingFolderIsRefused) {
    for (const auto mode : {base::watch::FolderWatchMode::Notices, base::watch::FolderWatchMode::ChangeTime}) {
        EXPECT_THROW(FolderWatcher::create(std::filesystem::temp_directory_path() / "qev-no-such-folder-x1", mode),
                     std::runtime_error);
    }
}

// The watcher by change time tells that the folder must be listed again while its change may be recent, and only
// then; the folder's times are set by hand, so that no test waits for the margin of a coarse clock.
TEST(FolderWatcher, ByChangeTimeReportsRecentChangesAndAVanishedFolder) {
    const auto folder = freshFolder();
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(folder, hourAgo);
    auto watcher = FolderWatcher::create(folder, base::watch::FolderWatchMode::ChangeTime);
    EXPECT_TRUE(watcher->poll().events.empty());

    std::ofstream(folder / "a.db") << "x";
    using Kind = FolderEvent::Kind;
    const std::vector<std::pair<Kind, std::string>> changed{{Kind::Changed, ""}};
    EXPECT_EQ(entries(watcher->poll()), changed);
    // Within the margin after the last listing, a change may still be hidden by the clock's coarseness.
    EXPECT_EQ(entries(watcher->poll()), changed);
    std::filesystem::last_write_time(folder, hourAgo);
    EXPECT_TRUE(watcher->poll().events.empty());
    std::filesystem::remove(folder / "a.db");
    EXPECT_EQ(entries(watcher->poll()), changed);

    std::filesystem::remove_all(folder);
    EXPECT_FALSE(watcher->poll().valid);
}

// A stamp with a part of a second comes from a file system that keeps fine stamps: it hides a later change only for
// a tick of the clock, not for a second. A whole-second stamp may hide one for a second.
TEST(FolderWatcher, ByChangeTimeTrustsAFineStampSoonerThanAWholeSecond) {
    using namespace std::chrono_literals;
    using Clock = std::filesystem::file_time_type::clock;
    const auto folder = freshFolder();
    auto watcher = FolderWatcher::create(folder, base::watch::FolderWatchMode::ChangeTime);
    using Kind = FolderEvent::Kind;
    const std::vector<std::pair<Kind, std::string>> changed{{Kind::Changed, ""}};

    auto fine = Clock::now() - 200ms;
    if (fine.time_since_epoch() % 1s == Clock::duration{}) fine += 1ms;
    std::filesystem::last_write_time(folder, fine);
    EXPECT_EQ(entries(watcher->poll()), changed);
    EXPECT_TRUE(watcher->poll().events.empty());

    // A whole second 60 to 800 ms ago.
    const auto sinceSecond = [] {
        const auto now = Clock::now();
        return now - std::chrono::floor<std::chrono::seconds>(now);
    };
    while (sinceSecond() < 60ms || sinceSecond() > 800ms) std::this_thread::sleep_for(10ms);
    std::filesystem::last_write_time(folder, std::chrono::floor<std::chrono::seconds>(Clock::now()));
    auto coarse = FolderWatcher::create(folder, base::watch::FolderWatchMode::ChangeTime);
    EXPECT_EQ(entries(coarse->poll()), changed);
    EXPECT_EQ(entries(coarse->poll()), changed);
    std::filesystem::remove_all(folder);
}
