// catalog dependency list and catalog version delete in process against the fake platform's metadata service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CatalogAdminFixture.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/CommandOutput.h"
#include "platform/cli/CsvCommand.h"
#include "platform/data/client/model/VersionInfo.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace catalog_dependency_version_test {

namespace {

using namespace qev::test::catalog;
using ostrel::platform::cli::ConsoleFormatHelper;
using ::testing::HasSubstr;

// Stubbed replies and the lookups of recorded requests both build their paths from this prefix, so
// a test counts requests on the same path it stubbed.
const std::string METADATA = "/metadata/v1";

// Expected text is padded by the commands' own helper, so the padding rule is not tested here. The
// widths stay literal numbers in the tests, and a change in how a column is sized still shows up
// as a failure.
std::string pad(const std::string& text, int width) {
    return ConsoleFormatHelper::padRight(text, width);
}

// Fixture for the dependency listing: version 12 is the latest, and it has one direct and one
// indirect dependency, so --direct-only has something to drop. A test that needs other data
// registers the same route again, and the later reply replaces the one from SetUp.
class CatalogDependency : public CatalogAdminFixture {
protected:
    void SetUp() override {
        CatalogAdminFixture::SetUp();
        catalogConfiguration();
        // Without --version the command takes its version from this reply. The 12 comes back as
        // endVersion in the next request and as the version in the output, so the three have to
        // agree.
        platform().on("GET", METADATA + "/versions/latest", support::Reply::json(R"({"version":12})"));
        versions(R"([{"zri":"zri:ostrel:data::org1:base","version":7,"direct":true},)"
                 R"({"zri":"zri:ostrel:data::org1:roads","version":40,"direct":false}])");
    }
    // The argument goes into the reply unquoted and must be a complete JSON array, "[]" included.
    // The version entry around it stays 12, matching the latest version stubbed in SetUp.
    void versions(const std::string& dependencies) {
        platform().on("GET", METADATA + "/versions",
                      support::Reply::json(R"({"versions":[{"version":12,"timestamp":1,"dependencies":)" +
                                           dependencies + R"(,"partitionCounts":{}}]})"));
    }
    // The two catalog lines above the table. Both labels are padded to the width of the table's
    // first column, and the padding lies inside the bold text, so the style codes enclose the
    // spaces too. No blank line is added at the end; the caller supplies what follows.
    std::string header(int width, const std::string& version = "12") const {
        return boldText(pad("ZRI", width)) + zriText(CATALOG) + "\n" + boldText(pad("version", width)) + version + "\n";
    }
};

TEST_F(CatalogDependency, ListsTheLatestVersionsDependenciesInEveryForm) {
    const auto verbose = run({"catalog", "dependency", "list", CATALOG});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The longer name has 27 characters: the column is 32 wide, the catalog lines included.
    EXPECT_EQ(verbose.out, header(32) + "\n" + boldText("List of dependencies ") + "\n" + boldText(pad("ZRI", 32)) +
                               boldText(pad("version", 10)) + boldText("direct") + "\n" +
                               zriText(pad("zri:ostrel:data::org1:base", 32)) + pad("7", 10) + "true\n" +
                               zriText(pad("zri:ostrel:data::org1:roads", 32)) + pad("40", 10) + "false\n\n" + "Use " +
                               boldText("qev catalog show <catalog ZRI>") +
                               " to display more information about a catalog\n");
    // Read before the next run, because the records are not cleared and the quiet and JSON runs
    // ask for the same path again.
    const auto asked = requestsTo("GET", METADATA + "/versions");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_THAT(asked[0].query, HasSubstr("endVersion=12"));

    const auto quiet = run({"catalog", "dependency", "list", CATALOG, "--quiet"});
    EXPECT_EQ(quiet.out, "zri:ostrel:data::org1:base\nzri:ostrel:data::org1:roads\n");

    // The filter also applies to the JSON form: of the two dependencies only the direct one, base
    // at version 7, remains, while the catalog's own name and version are still written.
    const auto json = run({"catalog", "dependency", "list", CATALOG, "--json", "--direct-only"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The plain auto makes parsed an object of its own, so the reference to its dependencies array
    // below stays valid after the parsed temporary is gone.
    const auto parsed = boost::json::parse(json.out).as_object();
    EXPECT_EQ(parsed.at("zri").as_string(), CATALOG);
    EXPECT_EQ(parsed.at("version").as_int64(), 12);
    const auto& dependencies = parsed.at("dependencies").as_array();
    ASSERT_EQ(dependencies.size(), 1u);
    EXPECT_EQ(dependencies[0].as_object().at("zri").as_string(), "zri:ostrel:data::org1:base");
    EXPECT_EQ(dependencies[0].as_object().at("version").as_int64(), 7);
    EXPECT_EQ(dependencies[0].as_object().at("direct").as_bool(), true);
}

TEST_F(CatalogDependency, WithoutDependenciesAndWithAGivenVersion) {
    // The only dependency left is an indirect one, so --direct-only filters a non-empty reply down
    // to nothing. That is a different path from a reply that is empty to begin with.
    versions(R"([{"zri":"zri:ostrel:data::org1:roads","version":40,"direct":false}])");
    const auto direct = run({"catalog", "dependency", "list", CATALOG, "--direct-only", "--version", "12"});
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    // With no rows left the first column falls back from 32 to 20, since the filtered-out name no
    // longer counts towards the width.
    EXPECT_EQ(direct.out, header(20) + "Catalog has no dependencies\n\nUse " +
                              boldText("qev catalog show <catalog ZRI>") +
                              " to display more information about a catalog\n");
    // A version given by the user makes the lookup of the latest one needless. This has to be
    // checked before the next run, which names no version and does ask for it.
    EXPECT_TRUE(requestsTo("GET", METADATA + "/versions/latest").empty());
    const auto quiet = run({"catalog", "dependency", "list", CATALOG, "--direct-only", "--quiet"});
    EXPECT_EQ(quiet.out, "");
}

// The exact text of the forms the tests above leave open: JSON with several, one and no dependencies, and the
// verbose form without a terminal.
TEST_F(CatalogDependency, ExactJsonAndTextWithoutATerminal) {
    // Both strings repeat the dependencies stubbed in SetUp, so a change there has to be made here
    // as well.
    const std::string first = R"({"zri":"zri:ostrel:data::org1:base","version":7,"direct":true})";
    const std::string second = R"({"zri":"zri:ostrel:data::org1:roads","version":40,"direct":false})";
    // The expected JSON is parsed and written again by the shared writer. Boost.JSON keeps keys in
    // insertion order, so the comparison still pins the key order, the values and the final line
    // break, but leaves the indentation to the writer.
    const auto indented = [](const std::string& dependencies) {
        return base::json::writeIndented(boost::json::parse(R"({"zri":")" + CATALOG +
                                                            R"(","version":12,"dependencies":)" + dependencies +
                                                            "}")) +
               "\n";
    };
    const std::string hint = "Use qev catalog show <catalog ZRI> to display more information about a catalog\n";
    struct Case {
        std::vector<std::string> args;
        bool terminal;
        std::string out;
    };
    for (const auto& c : std::vector<Case>{
             {{"--json"}, true, indented("[" + first + "," + second + "]")},
             {{"--json", "--direct-only"}, true, indented("[" + first + "]")},
             {{}, false,
              pad("ZRI", 32) + CATALOG + "\n" + pad("version", 32) + "12\n\nList of dependencies \n" + pad("ZRI", 32) +
                  pad("version", 10) + "direct\n" + pad("zri:ostrel:data::org1:base", 32) + pad("7", 10) + "true\n" +
                  pad("zri:ostrel:data::org1:roads", 32) + pad("40", 10) + "false\n\n" + hint},
         }) {
        std::vector<std::string> args{"catalog", "dependency", "list", CATALOG};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The setting stays on the harness from one run to the next, so each case sets it. The
        // last case leaves it at false, and the plain text expected after the loop depends on
        // that.
        harness_.terminal(c.terminal);
        const auto result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << ::testing::PrintToString(c.args);
    }
    versions("[]");
    // An empty list is still written as an empty array under its key; the key is not dropped.
    EXPECT_EQ(run({"catalog", "dependency", "list", CATALOG, "--json"}).out, indented("[]"));
    EXPECT_EQ(run({"catalog", "dependency", "list", CATALOG}).out,
              pad("ZRI", 20) + CATALOG + "\n" + pad("version", 20) + "12\nCatalog has no dependencies\n\n" + hint);
}

TEST_F(CatalogDependency, Failures) {
    // The service answers normally but without the requested version, which the command must treat
    // as a failure and not as a catalog without dependencies.
    platform().on("GET", METADATA + "/versions", support::Reply::json(R"({"versions":[]})"));
    const auto missingVersion = run({"catalog", "dependency", "list", CATALOG, "--version", "5"});
    EXPECT_EQ(missingVersion.exitCode, 3);
    EXPECT_THAT(missingVersion.err, HasSubstr("Failed to get dependencies"));

    // A 404 on the latest version means that there is no version to list, and the message says so
    // instead of reporting an HTTP error.
    platform().on("GET", METADATA + "/versions/latest", support::Reply::json("", 404));
    const auto none = run({"catalog", "dependency", "list", CATALOG});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_THAT(none.err, HasSubstr("Catalog " + CATALOG + " has no versions"));

    // A version that is no number ends with 1, unlike the failures above, which end with 3.
    EXPECT_EQ(run({"catalog", "dependency", "list", CATALOG, "--version", "x"}).exitCode, 1);
}

// Looks at the command objects directly instead of running a command line: the local group is
// built, its list command taken out, and that command's closing hint produced through a row
// writer.
TEST_F(CatalogDependency, LocalFlagNamesTheLocalPrefixAndRunsOffline) {
    ostrel::platform::cli::commands::catalog::CatalogCommandGroup local(true);
    auto children = local.createChildCommands();
    EXPECT_EQ(children.count("permission"), 0u);
    EXPECT_EQ(children.count("version"), 0u);
    // Has to be an ASSERT, because the subscript below would yield an empty entry for a missing
    // name and the test would then dereference it.
    ASSERT_EQ(children.count("dependency"), 1u);
    // The static casts here and below are unchecked and rely on the concrete types behind the
    // names. The variable list must outlive the references command and listing taken from it.
    auto list = static_cast<ostrel::platform::cli::CommandGroup&>(*children["dependency"]).dispatch("list");
    auto& command = static_cast<ostrel::platform::cli::Command&>(*list);
    EXPECT_EQ(command.getClientConfigurationMode(), ostrel::platform::cli::ClientConfigurationMode::LOCAL_OFFLINE);
    using ostrel::platform::data::client::model::VersionDependency;
    auto& listing = static_cast<ostrel::platform::cli::CsvCommand<VersionDependency>&>(*list);
    std::ostringstream out;
    std::ostringstream err;
    ostrel::platform::cli::CommandOutput output(out, err, ostrel::platform::cli::ConsoleStyles{});
    ostrel::platform::cli::RowWriter<VersionDependency> rows(output, listing.columns(),
                                                             ostrel::platform::cli::OutputFormat::VERBOSE,
                                                             ostrel::platform::cli::ConsoleFormatHelper(false));
    // No row is written before finishing, so what comes out is the frame of the listing with its
    // hint. The text can be read from the stream only after this call.
    rows.finish();
    const std::string text = out.str();
    EXPECT_THAT(text,
                HasSubstr("Use qev local catalog show <catalog ZRI> to display more information about a catalog"));

    ostrel::platform::cli::commands::catalog::CatalogCommandGroup cloud;
    auto all = cloud.createChildCommands();
    for (const char* name : {"delete", "inspect", "dependency", "permission", "version"}) {
        EXPECT_EQ(all.count(name), 1u) << name;
    }
}

// Fixture for deleting versions. The command sends no DELETE: it posts a new minimum version,
// answered here with an empty 204, after asking whether the catalog exists.
class CatalogVersionDelete : public CatalogAdminFixture {
protected:
    void SetUp() override {
        CatalogAdminFixture::SetUp();
        catalogExists(true);
        catalogConfiguration();
        platform().on("POST", METADATA + "/versions/minimum", support::Reply::json("", 204));
    }
};

TEST_F(CatalogVersionDelete, SetsTheMinimumVersion) {
    // A leading plus and leading zeros are accepted. The message and the request carry the parsed
    // number, so "+42" and "042" both give 42.
    for (const auto& [typed, version] :
         std::vector<std::pair<std::string, std::string>>{{"42", "42"}, {"+42", "42"}, {"042", "42"}}) {
        SCOPED_TRACE(typed);
        // Without this the count of one POST below would fail from the second case on.
        platform().clearRecords();
        const auto result = run({"catalog", "version", "delete", CATALOG, typed});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "Successfully deleted catalog versions less than " + version + "\n");
        const auto sent = requestsTo("POST", METADATA + "/versions/minimum");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].body, R"({"version":)" + version + "}");
    }
    const auto quiet = run({"catalog", "version", "delete", CATALOG, "7", "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
}

TEST_F(CatalogVersionDelete, RefusalsBeforeAndAfterTheExistenceCheck) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
        bool checked;  // the existence question was asked
    };
    const auto parseText = [](const std::string& typed) {
        return "The provided version value [" + typed + "] cannot be parsed to Long";
    };
    // The cases fix the order of the checks. In the "bad" case the catalog name is refused before
    // the version "x" is parsed. 9223372036854775808 is one more than a signed 64-bit number can
    // hold. "-1" does parse, so it is refused only after the existence question, yet still before
    // anything is posted.
    for (const auto& c : std::vector<Case>{
             {{CATALOG, "4.0"}, 3, parseText("4.0"), false},
             {{CATALOG, ""}, 3, parseText(""), false},
             {{CATALOG, "9223372036854775808"}, 3, parseText("9223372036854775808"), false},
             {{CATALOG, "+-1"}, 3, parseText("+-1"), false},
             {{"bad", "x"}, 3, "requirement failed", false},
             {{CATALOG}, 1, "", false},
             {{CATALOG, "-1"}, 3, "requirement failed: version must not be less than 0", true},
         }) {
        SCOPED_TRACE(c.message);
        platform().clearRecords();
        std::vector<std::string> args{"catalog", "version", "delete"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = run(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        // The HEAD request on the configuration path is the existence question; counting it shows
        // on which side of that question the refusal came.
        EXPECT_EQ(requestsTo("HEAD", CONFIG).size(), c.checked ? 1u : 0u);
        EXPECT_TRUE(requestsTo("POST", METADATA + "/versions/minimum").empty());
    }
}

TEST_F(CatalogVersionDelete, PlatformRefusals) {
    // A missing catalog has an exit code of its own, 4, and stops the command before the minimum
    // version is sent.
    catalogExists(false);
    const auto missing = run({"catalog", "version", "delete", CATALOG, "3"});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_TRUE(requestsTo("POST", METADATA + "/versions/minimum").empty());

    // Restored so that the cases below pass the existence check and reach the refused POST.
    catalogExists(true);
    struct Case {
        int status;
        std::string message;
    };
    // The data client reports a refused change as its own failure naming the status (not as an HTTP status
    // failure), so a 403 gets the command's failure text too, with the status in the cause.
    for (const auto& c : std::vector<Case>{
             {403, "Failed to set the minimum version [3] to catalog [" + CATALOG + "]"},
             {400, "Failed to set the minimum version [3] to catalog [" + CATALOG + "]"},
         }) {
        platform().on("POST", METADATA + "/versions/minimum", support::Reply::json(R"({"error":"no"})", c.status));
        const auto result = run({"catalog", "version", "delete", CATALOG, "3"});
        EXPECT_EQ(result.exitCode, 3) << c.status;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_THAT(result.err, HasSubstr("Status Code: " + std::to_string(c.status)));
    }
}

}  // namespace

}  // namespace catalog_dependency_version_test
