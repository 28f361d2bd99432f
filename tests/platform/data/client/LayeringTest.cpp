// The data client's folders are layers with one direction: the model and utilities (with the top-level files and
// the execution context), then http, then lookup and the JSON formats, then the services, then settings, then the
// blob volumes (which build their services from the settings), then facade. A file includes only its own folder and
// the layers beneath; the bottom layer's folders may include each other.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/IncludeScan.h"

namespace {

const std::string kPrefix = "platform/data/client/";

// The folder of a path relative to the data client ("(top)" for its own files; service/<api> counts as one).
std::string folderOf(const std::string& relative) {
    const auto slash = relative.find('/');
    if (slash == std::string::npos) return "(top)";
    const std::string first = relative.substr(0, slash);
    if (first != "service") return first;
    const auto next = relative.find('/', slash + 1);
    return next == std::string::npos ? "(top)" : relative.substr(0, next);
}

// The layer of a folder, from 0 upwards; -1 for a folder without one.
int layerOf(const std::string& folder) {
    static const std::map<std::string, int> layers = {
        {"(top)", 0}, {"model", 0},     {"utils", 0},  {"context", 0}, {"http", 1},     {"service/lookup", 2},
        {"auth", 3},  {"blobstore", 5}, {"engine", 8}, {"json", 2},    {"settings", 4}, {"facade", 6},
        {"converters", 7},  // above the facade; the engine calls the converter interfaces
    };
    if (auto it = layers.find(folder); it != layers.end()) return it->second;
    return folder.starts_with("service/") ? 3 : -1;  // every data API client is a service
}

TEST(LayeringTest, EveryFolderIncludesOnlyTheLayersBeneathIt) {
    const auto root = support::sourceTree() / "platform/data/client";
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    std::string upward;
    std::size_t checked = 0;
    for (const auto& include : support::includesBelow(root)) {
        const std::string from = folderOf(include.file.generic_string());
        ASSERT_GE(layerOf(from), 0) << "the folder " << from << " has no layer: give it one here";
        if (!include.quoted || !include.target.starts_with(kPrefix)) continue;
        const std::string to = folderOf(include.target.substr(kPrefix.size()));
        ++checked;
        const bool allowed = from == to || layerOf(to) < layerOf(from) || (layerOf(from) == 0 && layerOf(to) == 0);
        if (!allowed) {
            upward += "\n  " + include.file.generic_string() + ":" + std::to_string(include.line) + " (" + from +
                      ") includes " + include.target + " (" + to + ")";
        }
    }
    EXPECT_GT(checked, 100u);
    EXPECT_TRUE(upward.empty()) << "upward includes:" << upward;
}

TEST(LayeringTest, NoPosixHeaderOutsideBase) {
    const std::string found = support::posixIncludesBelow(support::sourceTree() / "platform/data/client");
    EXPECT_TRUE(found.empty()) << "POSIX headers in the data client:" << found;
}

TEST(LayeringTest, TheRulesTellTheFoldersApart) {
    struct Case {
        std::string file, folder;
        int layer;
    } cases[] = {
        {"DataClientException.h", "(top)", 0},
        {"utils/Retrier.h", "utils", 0},
        {"http/Endpoint.h", "http", 1},
        {"service/lookup/DiscoveryService.h", "service/lookup", 2},
        {"service/metadata/Client.h", "service/metadata", 3},
        {"auth/Credentials.h", "auth", 3},
        {"settings/Settings.h", "settings", 4},
        {"blobstore/durable/DurableWriteVolume.h", "blobstore", 5},
        {"facade/DataClient.h", "facade", 6},
        {"unknown/X.h", "unknown", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOf(c.file), c.folder) << c.file;
        EXPECT_EQ(layerOf(folderOf(c.file)), c.layer) << c.file;
    }
    EXPECT_TRUE(support::isPosixHeader("sys/stat.h"));
    EXPECT_TRUE(support::isPosixHeader("unistd.h"));
    EXPECT_FALSE(support::isPosixHeader("string"));
    EXPECT_FALSE(support::isPosixHeader("openssl/rand.h"));
}

}  // namespace
