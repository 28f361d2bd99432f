// The real binary writing into pipes: no colour or bold escape sequence on standard output or standard error, in
// whatever terminal the tests themselves run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;

// Creates, lists, misses and asks help about local catalogs with the real binary, and searches
// what it writes for escape characters. The runs share one temporary home and one catalog folder,
// so the catalog made by the first run is what the second one lists. Listing depends on the
// creation, which is therefore asserted.
TEST(ConsoleStylesE2e, LocalCatalogListIntoAPipeHasNoEscapeSequence) {
    TempDir home;
    const fs::path definition = home.path() / "catalog.json";
    // The stream is a temporary, closed at the end of this statement, so the definition is
    // complete on disk before the binary reads it.
    std::ofstream(definition) << R"({"name":"Piped","summary":"s","description":"d","layers":[{"id":"objs",)"
                                 R"("name":"O","summary":"s","description":"d","layerType":"objectstore",)"
                                 R"("volume":{"volumeType":"durable"},"partitioning":{"scheme":"generic"}}]})";
    // NO_COLOR gets no value and TERM names a terminal with colours, so nothing in these two
    // settings speaks against styling; the pipe alone has to keep it out.
    const auto qev = [&](const std::vector<std::string>& args) {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home.path().string())
            .env("OSTREL_LOCAL_FOLDER", (home.path() / "catalogs").string())
            .env("NO_COLOR", std::nullopt)
            .env("TERM", "xterm-256color");
        return runner.run(args);
    };
    const RunResult created = qev({"local", "catalog", "create", "xcat", "Piped", "--config", definition.string()});
    ASSERT_EQ(created.exitCode, 0) << created.err;

    const RunResult listed = qev({"local", "catalog", "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // The whole output is compared unstripped, so an escape sequence anywhere in it would fail.
    EXPECT_EQ(listed.out,
              "zri:local:data:::xcat\n\nUse qev local catalog show <catalog ZRI> to display more information about a "
              "catalog\n");

    const RunResult missing = qev({"local", "catalog", "show", "zri:local:data:::missing"});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_THAT(missing.err, HasSubstr("zri:local:data:::missing"));
    // Error messages take another path than results, so standard error is searched as well.
    EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << missing.err;
    const RunResult help = qev({"local", "catalog", "delete", "--help"});
    EXPECT_THAT(help.out, HasSubstr("NOTE: A catalog cannot be deleted"));
    EXPECT_EQ(help.out.find('\x1b'), std::string::npos) << help.out;
}

}  // namespace
