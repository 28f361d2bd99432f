#include <gtest/gtest.h>

#include <fstream>
#include <random>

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
    EXPECT_THROW(FolderWatcher::create(std::filesystem::temp_directory_path() / "qev-no-such-folder-x1"),
                 std::runtime_error);
}
