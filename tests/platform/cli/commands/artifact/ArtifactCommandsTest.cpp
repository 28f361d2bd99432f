// The hidden "artifact" commands in process against the fake artifact service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/cli/commands/schema/SchemaCommandsFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace qev::test::schema;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string LIB = "zri:ostrel:artifact::my-realm:grp:lib:1.0";
// LIB with its colons percent-encoded, as the service sees it in a request path.
const std::string LIB_PATH = ARTIFACT + "/artifact/zri%3Aostrel%3Aartifact%3A%3Amy-realm%3Agrp%3Alib%3A1.0";

// The two times are chosen to differ from their printed form. The JSON output drops zero seconds,
// giving 12:00Z, and moves the update to UTC with three decimals: 08:30:15.5+02:00 becomes
// 06:30:15.500Z.
std::string artifact(const std::string& zri, const std::string& artifactId) {
    return R"({"zri":")" + zri + R"(","artifactId":")" + artifactId +
           R"(","groupId":"grp","version":"1.0","created":"2024-07-01T12:00:00Z","updated":"2024-07-02T08:30:15.5+02:00"})";
}

// Here limit is the page size the service reports, which may differ from the number of items. The
// comma goes before each item but the first, so an empty vector gives a valid empty array.
std::string page(const std::vector<std::string>& items, int limit) {
    std::string text = R"({"items":[)";
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? "," : "") + items[i];
    return text + R"(],"page":{"limit":)" + std::to_string(limit) + "}}";
}

// Reads in binary mode so that the bytes are compared unchanged. A file that cannot be opened
// gives an empty string, not an error.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ArtifactCommands : public SchemaCommandsFixture {
protected:
    // Returns the queries in the order they arrived, over every run since the record was last
    // cleared.
    std::vector<std::string> listQueries() const {
        std::vector<std::string> out;
        for (const auto& request : platform().requestsTo("GET", ARTIFACT + "/artifact")) out.push_back(request.query);
        return out;
    }
};

// Hidden means that the top-level help does not mention the word at all, and that the group's own
// help gives its description without a list of commands.
TEST_F(ArtifactCommands, TheGroupIsHiddenButRuns) {
    EXPECT_THAT(run({"--help"}).out, Not(HasSubstr("artifact")));
    const auto group = run({"artifact", "--help"});
    EXPECT_THAT(group.out, HasSubstr("Manages artifacts"));
    EXPECT_THAT(group.out, Not(HasSubstr("Commands:")));
    // An empty listing prints nothing in verbose form, not even the hint that follows a filled
    // one.
    platform().on("GET", ARTIFACT + "/artifact", support::Reply::json(page({}, 10000)));
    const auto list = run({"artifact", "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "");
}

TEST_F(ArtifactCommands, ListInEveryFormat) {
    const std::string other = "zri:ostrel:artifact::my-realm:grp:tool:2.0";
    platform().on("GET", ARTIFACT + "/artifact",
                  support::Reply::json(page({artifact(LIB, "lib"), artifact(other, "tool")}, 10000)));
    const auto verbose = run({"artifact", "list"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, zriText(LIB) + "\n" + zriText(other) + "\n\nUse " +
                               boldText("qev artifact show <artifact ZRI>") +
                               " to display more information about an artifact\n");
    EXPECT_EQ(run({"artifact", "list", "--quiet"}).out, LIB + "\n" + other + "\n");
    EXPECT_EQ(boost::json::parse(run({"artifact", "list", "--json"}).out),
              boost::json::parse(R"({"artifacts":[{"zri":")" + LIB +
                                 R"(","artifactId":"lib","groupId":"grp","version":"1.0","created":"2024-07-01T12:00Z","updated":"2024-07-02T06:30:15.500Z"},)"
                                 R"({"zri":")" + other +
                                 R"(","artifactId":"tool","groupId":"grp","version":"1.0","created":"2024-07-01T12:00Z","updated":"2024-07-02T06:30:15.500Z"}]})"));
    // One query for each of the three runs: two items on a page of 10000 mean there is no further
    // page to ask for.
    EXPECT_THAT(listQueries(), ElementsAre("limit=10000&offset=0", "limit=10000&offset=0", "limit=10000&offset=0"));
}

// Covers three things in turn: how pages are followed, which artifacts a filter keeps, and what
// happens on a bad limit or a reply without paging data.
TEST_F(ArtifactCommands, ListPagingFiltersAndLimits) {
    // Makes artifacts numbered from "from" up to from + count - 1, so items(5, 5) holds a5 to a9.
    const auto items = [](int from, int count) {
        std::vector<std::string> list;
        for (int i = from; i < from + count; ++i) {
            list.push_back(artifact("zri:ostrel:artifact::r:grp:a" + std::to_string(i) + ":1.0", "a" + std::to_string(i)));
        }
        return list;
    };
    struct Case {
        std::string label;
        std::vector<std::string> args;
        std::vector<std::string> pages;  // in turn, the last one repeated
        std::vector<std::string> offsets;
        std::size_t listed;
    };
    // A full page leads to another request and a short one ends the listing: 100 of 100, then 40
    // of 100, gives offsets 0 and 100 and 140 artifacts. In the filter case the pages hold a0 to
    // a4, a5 to a9 and a10 to a14; a1, a10 and a11 make three, so the fourth page is not
    // requested.
    const std::vector<Case> cases = {
        {"the service's page size of 100 sets the next offset",
         {},
         {page(items(0, 100), 100), page(items(100, 40), 100)},
         {"0", "100"},
         140},
        {"--limit 0: one request, nothing listed", {"--limit", "0"}, {page(items(0, 100), 100)}, {"0"}, 0},
        {"--limit 3 with a filter pages until three are kept",
         {"a1", "--limit=3"},
         {page(items(0, 5), 5), page(items(5, 5), 5), page(items(10, 5), 5), page(items(15, 5), 5)},
         {"0", "5", "10"},
         3},
        {"a page reporting limit 0 ends the listing", {}, {page({}, 0)}, {"0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        platform().clearRecords();
        // The pages and the counter sit behind shared pointers because a lambda's own captures are
        // const in its call, and copies of the handler would otherwise count separately.
        auto answers = std::make_shared<std::vector<std::string>>(c.pages);
        auto next = std::make_shared<std::size_t>(0);
        platform().on("GET", ARTIFACT + "/artifact", [answers, next](const support::RecordedRequest&) {
            // The index is capped at the last page, so two pages are served as 0, 1, 1 and so on.
            // A listing that failed to stop would show up as extra offsets or would not end, as
            // with the page that reports limit 0.
            return support::Reply::json((*answers)[std::min((*next)++, answers->size() - 1)]);
        });
        std::vector<std::string> args = {"artifact", "list", "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> offsets;
        // Skips the seven characters of "offset=" and takes the rest, which relies on offset being
        // the last parameter of the query.
        for (const auto& query : listQueries()) offsets.push_back(query.substr(query.find("offset=") + 7));
        EXPECT_EQ(offsets, c.offsets);
        EXPECT_EQ(boost::json::parse(result.out).at("artifacts").as_array().size(), c.listed);
    }

    platform().on("GET", ARTIFACT + "/artifact",
                  support::Reply::json(page({artifact(LIB, "lib"), artifact("zri:ostrel:artifact::r:grp:Lib2:1.0", "Lib2"),
                                             artifact("zri:ostrel:artifact::r:grp:x:1.0", "mylib")},
                                            10000)));
    // The full zri names other-realm, yet finds LIB in my-realm: group, artifact and version agree
    // and the realm does not count. "lib" also keeps the third entry, whose zri does not contain
    // it but whose artifactId is mylib. "Lib" keeps only Lib2, so case matters.
    const struct {
        std::string filter;
        std::string quiet;
    } filters[] = {
        {"zri:ostrel:artifact::other-realm:grp:lib:1.0", LIB + "\n"},
        {"lib", LIB + "\nzri:ostrel:artifact::r:grp:x:1.0\n"},
        {"Lib", "zri:ostrel:artifact::r:grp:Lib2:1.0\n"},
        {"nothing", ""},
    };
    for (const auto& f : filters) {
        EXPECT_EQ(run({"artifact", "list", f.filter, "--quiet"}).out, f.quiet) << f.filter;
    }

    const auto negative = run({"artifact", "list", "--limit", "-2"});
    EXPECT_EQ(negative.exitCode, 1);
    // The reply has no page object, and the command reports an error instead of treating it as an
    // empty listing.
    platform().on("GET", ARTIFACT + "/artifact", support::Reply::json(R"({"items":[]})"));
    EXPECT_THAT(run({"artifact", "list"}).err, HasSubstr("Error while getting artifacts list"));
}

TEST_F(ArtifactCommands, ShowInEveryFormat) {
    platform().on("GET", LIB_PATH,
                  support::Reply::json(R"({"artifact":)" + artifact(LIB, "lib") +
                                       R"(,"files":[{"name":"lib.jar"},{"name":"pom.xml"}]})"));
    const auto verbose = run({"artifact", "show", LIB});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "Details of the " + LIB + " artifact:\n" + label("group ID") + "grp\n" + label("artifact ID") +
                               "lib\n" + label("version ") + "1.0\n\nArtifact files: \nlib.jar\npom.xml\n\nUse " +
                               boldText("qev artifact get <artifact ZRI>") + " to download the artifact file\n");
    // Quiet form prints the artifactId, not the zri as the list does.
    EXPECT_EQ(run({"artifact", "show", LIB, "--quiet"}).out, "lib\n");
    EXPECT_EQ(boost::json::parse(run({"artifact", "show", LIB, "--json"}).out),
              boost::json::parse(R"({"zri":")" + LIB +
                                 R"(","artifactId":"lib","groupId":"grp","version":"1.0","created":"2024-07-01T12:00Z",)"
                                 R"("updated":"2024-07-02T06:30:15.500Z","files":[{"name":"lib.jar"},{"name":"pom.xml"}]})"));

    // A missing files member and an empty one must look the same: no heading in the text and no
    // files member in the JSON. The second string starts with a comma because it is spliced in
    // right after the artifact object.
    for (const std::string files : {"", R"(,"files":[])"}) {
        platform().on("GET", LIB_PATH, support::Reply::json(R"({"artifact":)" + artifact(LIB, "lib") + files + "}"));
        const auto bare = run({"artifact", "show", LIB});
        EXPECT_THAT(bare.out, Not(HasSubstr("Artifact files")));
        EXPECT_FALSE(boost::json::parse(run({"artifact", "show", LIB, "--json"}).out).as_object().contains("files"));
    }
}

TEST_F(ArtifactCommands, GetWritesTheFileInsideTheOutputFolder) {
    qev::test::TempDir dir;
    // Neither of these two folders exists yet, so the first download also proves that the command
    // creates the whole path.
    const fs::path folder = dir.path() / "new" / "folder";
    platform().on("GET", LIB_PATH + "/lib.jar", support::Reply::text("jar-1", 200, "application/octet-stream"));
    const auto verbose = run({"artifact", "get", LIB, "lib.jar", "--output", folder.string()});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "Artifact has been downloaded to " + (folder / "lib.jar").string() + "\n");
    EXPECT_EQ(read(folder / "lib.jar"), "jar-1");
    // The same file name with new content shows that a second download replaces the first one.
    platform().on("GET", LIB_PATH + "/lib.jar", support::Reply::text("jar-2", 200, "application/octet-stream"));
    EXPECT_EQ(run({"artifact", "get", LIB, "lib.jar", "--output=" + folder.string(), "--quiet"}).out,
              (folder / "lib.jar").string() + "\n");
    EXPECT_EQ(read(folder / "lib.jar"), "jar-2");

    platform().clearRecords();
    // Three ways to leave the folder: climbing up with a relative path, an absolute path, which
    // would replace the folder when joined to it, and a name that is itself the parent. They are
    // refused before any request is made.
    for (const std::string name : {"../escape.jar", "/etc/escape.jar", ".."}) {
        const auto refused = run({"artifact", "get", LIB, name, "--output", folder.string()});
        EXPECT_EQ(refused.exitCode, 3) << name;
        EXPECT_THAT(refused.err, HasSubstr("does not name a file inside the output directory")) << name;
    }
    EXPECT_TRUE(platform().apiRequests().empty());
    // This is where ../escape.jar would land when joined to new/folder.
    EXPECT_FALSE(fs::exists(dir.path() / "new" / "escape.jar"));

    // A failed download must not leave a file behind, not even an empty one.
    platform().on("GET", LIB_PATH + "/gone.jar", support::Reply::json(R"({"title":"no"})", 404));
    const auto missing = run({"artifact", "get", LIB, "gone.jar", "--output", folder.string()});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_FALSE(fs::exists(folder / "gone.jar"));
}

// Registration answers with a zri prefix without version. The command appends the version given as
// argument, so zri:ostrel:artifact::r:g:a and 1.0 give the zri that the upload path carries in
// encoded form.
TEST_F(ArtifactCommands, PutRegistersThenUploads) {
    qev::test::TempDir dir;
    fs::create_directories(dir.path() / "build");
    const fs::path file = dir.path() / "build" / "lib.zip";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the command opens the file.
    std::ofstream(file, std::ios::binary) << "zip";
    platform().on("PUT", ARTIFACT + "/artifact/register/g/a",
                  support::Reply::json(R"({"zriPrefix":"zri:ostrel:artifact::r:g:a","created":true})"));
    // The last segment is the bare file name, without the build folder it was read from.
    const std::string upload = ARTIFACT + "/artifact/zri%3Aostrel%3Aartifact%3A%3Ar%3Ag%3Aa%3A1.0/lib.zip";
    platform().on("PUT", upload, support::Reply::json("", 204));
    const auto quiet = run({"artifact", "put", "g", "a", "1.0", file.string(), "--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "zri:ostrel:artifact::r:g:a:1.0/lib.zip\n");
    // Has to be read before the later runs, which upload to the same path and would raise the
    // count above one.
    const auto uploads = platform().requestsTo("PUT", upload);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].body, "zip");
    EXPECT_EQ(boost::json::parse(platform().requestsTo("PUT", ARTIFACT + "/artifact/register/g/a")[0].body).at("userId"),
              "harness-user");  // the user id of the run's credentials
    EXPECT_EQ(run({"artifact", "put", "g", "a", "1.0", file.string()}).out,
              zriText("zri:ostrel:artifact::r:g:a:1.0/lib.zip") + " has been successfully uploaded\n");
    EXPECT_EQ(boost::json::parse(run({"artifact", "put", "g", "a", "1.0", file.string(), "--json"}).out),
              boost::json::parse(R"({"zri":"zri:ostrel:artifact::r:g:a:1.0","artifact":"lib.zip"})"));

    // The file is checked before registration: the record stays empty, so a wrong path does not
    // register anything at the service.
    platform().clearRecords();
    const auto missing = run({"artifact", "put", "g", "a", "1.0", (dir.path() / "none.zip").string()});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_THAT(missing.err, HasSubstr("Cannot publish an artifact"));
    EXPECT_THAT(missing.err, HasSubstr("does not exist or cannot be read"));
    EXPECT_TRUE(platform().apiRequests().empty());

    // Replaces the upload reply only. Registration still succeeds, so the refusal comes from the
    // second step and ends with the same message start as a missing file.
    platform().on("PUT", upload, support::Reply::json(R"({"e":1})", 403));
    const auto refused = run({"artifact", "put", "g", "a", "1.0", file.string()});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("Cannot publish an artifact"));
}

// Deleting a whole artifact sends force in the query in both states. With --file the path names
// the file and no query is sent, even if --force is given.
TEST_F(ArtifactCommands, DeleteTheArtifactOrOneFile) {
    platform().on("DELETE", LIB_PATH, support::Reply::json(R"({"responseType":"single"})"));
    platform().on("DELETE", LIB_PATH + "/lib.jar", support::Reply::json(R"({"file":"lib.jar"})"));
    const struct {
        std::vector<std::string> flags;
        std::string request;
        std::string out;
    } cases[] = {
        {{}, "DELETE " + LIB_PATH + "?force=false", "Artifact " + zriText(LIB) + " has been removed\n"},
        {{"--force"}, "DELETE " + LIB_PATH + "?force=true", "Artifact " + zriText(LIB) + " has been removed\n"},
        {{"--file", "lib.jar", "--force"}, "DELETE " + LIB_PATH + "/lib.jar",
         "Artifact file " + zriText(LIB) + "/lib.jar has been removed\n"},
        {{"--file=lib.jar", "--quiet"}, "DELETE " + LIB_PATH + "/lib.jar", ""},
    };
    for (const auto& c : cases) {
        // Cleared in each round because the test below expects exactly one request for the
        // command.
        platform().clearRecords();
        std::vector<std::string> args = {"artifact", "delete", LIB};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const auto result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        const auto requests = apiRequests();
        ASSERT_EQ(requests.size(), 1u);
        // The question mark is added only when there is a query, so a file deletion compares as a
        // bare path and a stray force parameter would fail the test.
        EXPECT_EQ(requests[0].method + " " + requests[0].path + (requests[0].query.empty() ? "" : "?" + requests[0].query),
                  c.request);
    }
}

}  // namespace
