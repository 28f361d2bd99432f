// A put of a folder of many small files, with a few larger ones among them, into a local catalog through the real
// binary: every file comes back byte for byte under its name, and nothing else is in the layer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qev::test::QevRunner;
using qev::test::RunResult;

// Bytes that follow from the name and the size.
std::string contentOf(const std::string& name, std::size_t size) {
    std::string bytes;
    bytes.reserve(size);
    std::uint32_t state = 2166136261U;
    for (char c : name) state = (state ^ static_cast<unsigned char>(c)) * 16777619U;
    while (bytes.size() < size) {
        state = state * 1664525U + 1013904223U;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    return bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BatchLocalPut, ManySmallFilesAndSomeLargerOnesAllComeBackByteForByte) {
    qev::test::TempDir home;
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home.path().string()).env("OSTREL_LOCAL_FOLDER", (home.path() / "local").string());
    const std::string catalog = "zri:local:data:::many";
    const auto ok = [&](const std::vector<std::string>& args) {
        const RunResult r = runner.run(args);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        return r;
    };
    ok({"local", "catalog", "create", "many", "Many", "--summary", "s", "--description", "d"});
    ok({"local", "catalog", "layer", "add", catalog, "files", "Files", "--versioned", "--summary", "s", "--description",
        "d", "--content-type", "application/octet-stream", "--partitioning", "generic"});

    // More small files than the uploads under way at once, an empty one, and larger files between them, which go
    // up with fewer uploads beside them.
    const fs::path in = home.path() / "in";
    fs::create_directories(in);
    std::map<std::string, std::string> written;
    for (int i = 0; i < 150; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%03d", i);
        std::size_t size = 1024 + static_cast<std::size_t>(i);
        if (i == 7) size = 0;
        if (i == 40 || i == 41 || i == 100) size = 3 * 1024 * 1024 / 2;
        written[name] = contentOf(name, size);
        std::ofstream(in / name, std::ios::binary) << written[name];
    }
    const RunResult put =
        ok({"local", "catalog", "layer", "partition", "put", catalog, "files", "--input", in.string()});
    EXPECT_THAT(put.out, ::testing::HasSubstr("were successfully uploaded"));

    const fs::path out = home.path() / "out";
    ok({"local", "catalog", "layer", "partition", "get", catalog, "files", "--all", "--output", out.string()});
    std::map<std::string, std::string> read;
    for (const auto& entry : fs::directory_iterator(out))
        read[entry.path().filename().string()] = readFile(entry.path());
    EXPECT_EQ(read.size(), written.size());
    for (const auto& [name, bytes] : written) {
        ASSERT_EQ(read.count(name), 1U) << name;
        EXPECT_TRUE(read[name] == bytes) << name << ": " << read[name].size() << " bytes, written " << bytes.size();
    }
}

}  // namespace
