// Folders and files whose names go beyond ASCII, through the real binary: the local catalogs in such a folder, and
// partitions written to and read from such folders and files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/fs/Utf8Path.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace names_beyond_ascii_test {

namespace {

namespace fs = std::filesystem;
using base::fs::pathFromUtf8;
using base::fs::utf8FromPath;
using qev::test::QevRunner;
using qev::test::RunResult;

const std::string CATALOG = "zri:local:data:::names";

RunResult succeeds(const QevRunner& runner, const std::vector<std::string>& args) {
    const RunResult r = runner.run(args);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return r;
}

// A runner in `home` whose local catalogs are in `local`, with one versioned layer "files" in catalog "names".
QevRunner withLayer(const fs::path& home, const fs::path& local) {
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(utf8FromPath(home)).env("OSTREL_LOCAL_FOLDER", utf8FromPath(local));
    succeeds(runner, {"local", "catalog", "create", "names", "Names", "--summary", "s", "--description", "d"});
    succeeds(runner, {"local", "catalog", "layer", "add", CATALOG, "files", "Files", "--versioned", "--summary", "s",
                      "--description", "d", "--content-type", "application/octet-stream", "--partitioning", "generic"});
    return runner;
}

std::map<std::string, std::string> filesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[utf8FromPath(entry.path().filename())] = qev::test::readFile(entry.path());
    }
    return files;
}

TEST(NamesBeyondAscii, LocalCatalogsLiveInALocalFolderNamedBeyondAscii) {
    for (const std::string name : {"loc-é", "loc-Жук"}) {
        SCOPED_TRACE(name);
        qev::test::TempDir dir;
        const fs::path local = dir.path() / pathFromUtf8(name);
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(utf8FromPath(dir.path())).env("OSTREL_LOCAL_FOLDER", utf8FromPath(local));
        succeeds(runner, {"local", "catalog", "create", "home2", "Home", "--summary", "s", "--description", "d"});
        EXPECT_TRUE(fs::exists(local / "home2.db"));
        EXPECT_THAT(succeeds(runner, {"local", "catalog", "list"}).out, ::testing::HasSubstr("zri:local:data:::home2"));
        EXPECT_THAT(succeeds(runner, {"local", "catalog", "show", "zri:local:data:::home2"}).out,
                    ::testing::HasSubstr("Home"));
        // The folder named, and no other one beside it.
        EXPECT_EQ(filesIn(dir.path()).count(name), 1U);
    }
}

TEST(NamesBeyondAscii, PartitionsGoToAnOutputFolderNamedBeyondAscii) {
    for (const std::string name : {"é", "Ж"}) {
        SCOPED_TRACE(name);
        qev::test::TempDir dir;
        const QevRunner runner = withLayer(dir.path(), dir.path() / "local");
        const fs::path in = dir.path() / "in";
        fs::create_directories(in);
        std::ofstream(in / "p-e", std::ios::binary) << "bytes of p-e";
        succeeds(runner,
                 {"local", "catalog", "layer", "partition", "put", CATALOG, "files", "--input", utf8FromPath(in)});

        const fs::path out = dir.path() / "out" / pathFromUtf8(name);
        succeeds(runner, {"local", "catalog", "layer", "partition", "get", CATALOG, "files", "--all", "--output",
                          utf8FromPath(out)});
        EXPECT_EQ(filesIn(out), (std::map<std::string, std::string>{{"p-e", "bytes of p-e"}}));
    }
}

// The files of an input folder are found and read under their own names: taken whole, each name is its partition's
// id, which the service refuses beyond ASCII, naming it as written; picked under ASCII ids, they are stored byte for
// byte.
TEST(NamesBeyondAscii, PartitionsComeFromFilesNamedBeyondAscii) {
    qev::test::TempDir dir;
    const QevRunner runner = withLayer(dir.path(), dir.path() / "local");
    const std::map<std::string, std::string> written = {{"café.bin", "bytes of café"}, {"Жук.bin", "bytes of Жук"}};
    const fs::path in = dir.path() / "infold";
    fs::create_directories(in);
    for (const auto& [name, bytes] : written) std::ofstream(in / pathFromUtf8(name), std::ios::binary) << bytes;

    const RunResult whole =
        runner.run({"local", "catalog", "layer", "partition", "put", CATALOG, "files", "--input", utf8FromPath(in)});
    EXPECT_EQ(whole.exitCode, 3) << whole.out << whole.err;
    EXPECT_THAT(whole.err, ::testing::AnyOf(::testing::HasSubstr("Partition ID: café.bin"),
                                            ::testing::HasSubstr("Partition ID: Жук.bin")));
    EXPECT_THAT(whole.err, ::testing::Not(::testing::HasSubstr("exist")));

    succeeds(runner, {"local", "catalog", "layer", "partition", "put", CATALOG, "files", "--input", utf8FromPath(in),
                      "--partitions", "p-cafe:café.bin", "p-zh:Жук.bin"});
    const fs::path out = dir.path() / "out";
    succeeds(runner, {"local", "catalog", "layer", "partition", "get", CATALOG, "files", "--all", "--output",
                      utf8FromPath(out)});
    EXPECT_EQ(filesIn(out),
              (std::map<std::string, std::string>{{"p-cafe", "bytes of café"}, {"p-zh", "bytes of Жук"}}));
}

}  // namespace

}  // namespace names_beyond_ascii_test
