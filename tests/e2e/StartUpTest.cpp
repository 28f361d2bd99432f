// What the shipped binary maps at start: the libraries that only some commands need are mapped on their first use,
// so a run that needs none of them never maps them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/PointBundle.h"
#include "support/QevRunner.h"
#include "support/Sanitized.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::Sanitized;
using qev::test::TempDir;
using ::testing::Contains;
using ::testing::Not;


TEST(StartUp, HelpMapsNoLibraryLoadedOnFirstUse) {
    if (Sanitized) GTEST_SKIP() << "a sanitizer build links the libraries it would map on first use";
    TempDir home;
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home.path().string());
    // The dynamic loader names every file it maps on standard error.
    auto result = runner.run({"--help"}, "", {{"LD_DEBUG", "files"}});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::set<std::string> mapped;  // the files' names up to their first dot: "libc", "libstdc++"
    const std::regex file(R"(file=([^ .\[]+))");
    for (std::sregex_iterator at(result.err.begin(), result.err.end(), file), end; at != end; ++at) {
        mapped.insert((*at)[1].str());
    }
    ASSERT_THAT(mapped, Contains("libc")) << "the loader printed nothing";
    for (const char* library :
         {"libcrypto", "libssl", "libcpp-httplib", "libbrotlicommon", "libcurl", "libgeos_c", "libzip"}) {
        EXPECT_THAT(mapped, Not(Contains(library)));
    }
}

// The libraries the loader maps during a run, by their names up to their first dot ("libc", "libcurl").
std::set<std::string> mappedBy(const qev::test::RunResult& result) {
    std::set<std::string> mapped;
    const std::regex file(R"(file=(?:[^ \[]*/)?([^ /.\[]+))");
    for (std::sregex_iterator at(result.err.begin(), result.err.end(), file), end; at != end; ++at) {
        mapped.insert((*at)[1].str());
    }
    return mapped;
}

// A local command reaches its own service in process: it never maps the transfer library, which every request over
// the network needs, nor the HTTP server library (and the TLS library with it), which only a connection from outside
// the process needs.
TEST(StartUp, LocalCommandsMapNoTransferLibrary) {
    if (Sanitized) GTEST_SKIP() << "a sanitizer build links the libraries it would map on first use";
    TempDir home;
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home.path().string()).env("OSTREL_LOCAL_FOLDER", (home.path() / "local").string());
    const auto in = home.path() / "in";
    std::filesystem::create_directories(in);
    for (const char* name : {"a", "b", "c"}) std::ofstream(in / name) << "bytes of " << name;
    const std::string catalog = "zri:local:data:::mapped";
    const std::vector<std::vector<std::string>> commands = {
        {"local", "catalog", "create", "mapped", "Mapped", "--summary", "s", "--description", "d"},
        {"local", "catalog", "layer", "add", catalog, "files", "Files", "--versioned", "--summary", "s",
         "--description", "d", "--content-type", "application/octet-stream", "--partitioning", "generic"},
        {"local", "catalog", "layer", "partition", "put", catalog, "files", "--input", in.string()},
        {"local", "catalog", "layer", "partition", "get", catalog, "files", "--all", "--output",
         (home.path() / "out").string()},
        {"local", "catalog", "list"},
    };
    for (const auto& command : commands) {
        const auto result = runner.run(command, "", {{"LD_DEBUG", "files"}});
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const auto mapped = mappedBy(result);
        ASSERT_THAT(mapped, Contains("libc")) << "the loader printed nothing";
        for (const char* library : {"libcurl", "libcpp-httplib", "libssl"}) {
            EXPECT_THAT(mapped, Not(Contains(library))) << command[3];
        }
    }
    std::ifstream back(home.path() / "out" / "b");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "bytes of b");
}

// The binary runs the protobuf library's static initialisers on its first use instead of at start: a local layer's
// partition written from JSON text through a schema bundle (--encode) and read back as JSON text (--decode), each in
// a run of its own.
TEST(StartUp, ProtobufWorksWhenItsInitialisersRunOnFirstUse) {
    TempDir home;
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home.path().string()).env("OSTREL_LOCAL_FOLDER", (home.path() / "local").string());
    const auto zip = home.path() / "point.zip";
    support::writePointBundle(zip);
    const auto in = home.path() / "in";
    std::filesystem::create_directories(in);
    std::ofstream(in / "p1") << R"({"name": "one"})";
    const std::string catalog = "zri:local:data:::points";
    const std::vector<std::vector<std::string>> commands = {
        {"local", "catalog", "create", "points", "Points", "--summary", "s", "--description", "d"},
        {"local", "catalog", "layer", "add", catalog, "points", "Points", "--versioned", "--summary", "s",
         "--description", "d", "--content-type", "application/x-protobuf", "--partitioning", "generic"},
        {"local", "catalog", "layer", "partition", "put", catalog, "points", "--input", in.string(), "--encode",
         "true:" + zip.string()},
    };
    for (const auto& command : commands) {
        const auto result = runner.run(command);
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    }
    const auto raw = runner.run({"local", "catalog", "layer", "partition", "get", catalog, "points", "--partitions",
                                 "p1", "--decode", "false"});
    ASSERT_EQ(raw.exitCode, 0) << raw.err;
    EXPECT_EQ(raw.out, std::string("\x0a\x03one", 5));
    const auto decoded = runner.run({"local", "catalog", "layer", "partition", "get", catalog, "points", "--partitions",
                                     "p1", "--decode", "true:" + zip.string()});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_THAT(decoded.out, ::testing::HasSubstr(R"("name": "one")"));
}

}  // namespace
