// "catalog create" in process against the fake platform: option and file checks before any request, warnings only in
// verbose output, the --retry schedule on the credentials refusal, sharing with the user and the local flag.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "CatalogCommandFixture.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/Create.h"
#include "platform/cli/commands/catalog/Update.h"
#include "support/OutputLines.h"

namespace catalog_create_test {

namespace {

using namespace qev::test::catalogcommands;
using ostrel::platform::cli::ClientConfigurationMode;
using ostrel::platform::cli::commands::catalog::CatalogCommandGroup;
using ostrel::platform::cli::commands::catalog::Create;
using ostrel::platform::cli::commands::catalog::Update;
using qev::test::CommandRun;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs "catalog create" in process and checks exit code, printed text and the requests the fake
// platform recorded. The success path is scripted in one place: the creation answers with a status
// link, the link names the new catalog, its document can be read, and the grant is accepted or
// refused. Tests that run the command repeatedly clear the records between runs, so that request
// counts belong to a single run while the scripted replies stay in force. The last two tests need
// no platform: they look at how the local flag shapes the command group, and at the marker that
// empties a tag list.
const std::string NEW_ZRI = "zri:ostrel-dev:data:::cat1";
const std::string NEW_PATH = CONFIG + "/" + NEW_ZRI;

class CatalogCreate : public CatalogCommandFixture {
protected:
    // The platform accepts the creation, and the sharing API the grant.
    void acceptCreation(int shareStatus = 200) {
        // The links inside the replies are absolute, so they are built from the address the fake
        // platform is listening on.
        const std::string url = platform().url();
        platform().on("POST", CONFIG, support::Reply::json(R"({"href":")" + url + R"(/status/create"})", 202));
        // The status reply carries the new catalog's address as the item's href, ending in the
        // path that the next line serves.
        platform().on("GET", "/status/create",
                      support::Reply::json(R"({"status":"success","item":{"href":")" + url + NEW_PATH + R"("}})"));
        platform().on("GET", NEW_PATH, support::Reply::json(catalogDocument(NEW_ZRI, "cat1")));
        // A status such as 403 makes only the grant fail; the creation before it still succeeds.
        platform().on("POST", SHARE_PATH, support::Reply::json("{}", shareStatus));
    }
    // Parses the body of the one creation request. The expectation on the count is non-fatal, so
    // the empty case needs its own answer: front() on an empty vector would be undefined, whereas
    // an empty object makes the caller's at() throw and the test fail cleanly.
    boost::json::object createdBody() const {
        const auto posts = requestsTo("POST", CONFIG);
        EXPECT_EQ(posts.size(), 1u);
        return posts.empty() ? boost::json::object() : boost::json::parse(posts.front().body).as_object();
    }
    // Writes under the harness's home and returns the path as text, ready to be passed as the
    // value of --config.
    std::string file(const std::string& name, const std::string& text) {
        return harness_.home().write(name, text).string();
    }
};

TEST_F(CatalogCreate, CreatesSharesAndPrintsInEveryFormat) {
    struct Case {
        std::vector<std::string> flags;
        std::string out;
    };
    // The same creation in three output forms: a sentence for a person, the bare resource name,
    // and a JSON object. The request sent must not depend on the form, so the body checks below
    // are shared.
    for (const auto& c : std::vector<Case>{
             {{}, "Catalog " + zriText(NEW_ZRI) + " has been created\n"},
             {{"--quiet"}, NEW_ZRI + "\n"},
             {{"--json"}, "{\"zri\": \"" + NEW_ZRI + "\"}\n"},
         }) {
        // Without this the second pass would find two creation requests and createdBody() would
        // report a failure.
        platform().clearRecords();
        acceptCreation();
        // One option is given as two arguments and the other with an equals sign, so both
        // spellings are covered.
        std::vector<std::string> args{"catalog",           "create", "cat1", "Catalog one", "--summary", "Sum",
                                      "--description=Desc"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const CommandRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        const auto body = createdBody();
        EXPECT_EQ(body.at("id"), "cat1");
        EXPECT_EQ(body.at("name"), "Catalog one");
        EXPECT_EQ(body.at("summary"), "Sum");
        EXPECT_EQ(body.at("description"), "Desc");
        // Four actions, each on the catalog and on everything inside it.
        const auto shares = requestsTo("POST", SHARE_PATH);
        // Fatal, because front() below needs an element. It also shows that the actions travel
        // together in one request instead of one request per action.
        ASSERT_EQ(shares.size(), 1u);
        EXPECT_THAT(shares.front().body, HasSubstr("\"resource\":\"" + NEW_ZRI + ":*\""));
        for (const char* action : {"readResource", "writeResource", "manageResource", "share"}) {
            EXPECT_THAT(shares.front().body, HasSubstr(std::string("\"action\":\"") + action + "\""));
        }
    }
}

TEST_F(CatalogCreate, RefusesBadValuesBeforeAnyRequest) {
    // Name, summary and description are valid here, which leaves the text value of ttlDays as the
    // reason the file is refused.
    const std::string badDeletion =
        file("bad-deletion.json",
             R"({"name":"F","summary":"S","description":"D","automaticVersionDeletion":{"ttlDays":"many"}})");
    // Expected exit codes differ by kind of mistake: the empty summary and the negative retry
    // count end with 1, the other cases with 3. The replication pair EU and eu counts as a
    // duplicate, so regions are compared without regard to case.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const std::vector<std::string> base{"catalog", "create", "cat1", "N"};
    for (const auto& c : std::vector<Case>{
             {{"--description", "D"}, 3, Create::MISSING_SUMMARY_ERROR},
             {{"--summary", "S"}, 3, Create::MISSING_DESCRIPTION_ERROR},
             {{"--summary", "S", "--description", "D", "--ttl", "5", "--auto-version-deletion", "2"},
              3,
              "Only one of --auto-version-deletion or --ttl can be specified"},
             {{"--summary", "S", "--description", "D", "--replication", "a", "b", "c"},
              3,
              Create::MORE_REGIONS_THAN_ALLOWED},
             {{"--summary", "S", "--description", "D", "--replication", "EU", "eu"},
              3,
              Create::DUPLICATE_VALUES_REPLICATION},
             {{"--summary", "S", "--description", "D", "--config", badDeletion},
              3,
              "Couldn't parse the catalog configuration " + badDeletion},
             {{"--summary", "", "--description", "D"}, 1, "--summary parameter cannot be empty"},
             {{"--summary", "S", "--description", "D", "--retry=-1"}, 1, "--retry"},
         }) {
        platform().clearRecords();
        // Starts from a fresh copy of the shared arguments, so options of one case do not leak
        // into the next.
        std::vector<std::string> args = base;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(apiRequests().empty()) << c.message;
    }
}

TEST_F(CatalogCreate, RefusesAnInvalidIdBeforeSigningIn) {
    const CommandRun r = run({"catalog", "create", "Abc", "N", "--summary", "S", "--description", "D"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_THAT(
        r.err,
        HasSubstr("Failed to create catalog Abc\nrequirement failed: Catalog ID may only contain a-z, 0-9 and '-' "
                  "characters, catalog ID given: Abc"));
    // Looks at the full list of requests, so a sign-in would count too. The streamed path is
    // evaluated only when the expectation fails, which is why front() is not reached on an empty
    // list.
    EXPECT_TRUE(platform().requests().empty()) << platform().requests().front().path;
}

// Values merge field by field: what the command line gives wins, and the file fills in the rest.
// Name and summary therefore come from the arguments, description and replication from the file.
TEST_F(CatalogCreate, FileValuesAndCommandLineMerge) {
    const std::string config = file("catalog.json", R"({"name":"From file","summary":"File summary",)"
                                                    R"("description":"File description","tags":["x","y"],)"
                                                    R"("replication":{"regions":[{"id":"r1","role":"primary"}]}})");
    acceptCreation();
    const CommandRun r = run({"catalog", "create", "cat1", "Main name", "--config", config, "--summary", "Line summary",
                              "--tags", "[ ]", "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto body = createdBody();
    EXPECT_EQ(body.at("name"), "Main name");
    EXPECT_EQ(body.at("summary"), "Line summary");
    EXPECT_EQ(body.at("description"), "File description");
    // The lone marker "[ ]" replaces the file's tags x and y with an empty list, which is
    // different from leaving --tags out.
    EXPECT_EQ(body.at("tags"), boost::json::array());
    EXPECT_THAT(boost::json::serialize(body.at("replication")), HasSubstr("\"r1\""));

    platform().clearRecords();
    acceptCreation();
    EXPECT_EQ(run({"catalog", "create", "cat1", "N", "--config", config, "--tags", "[ ]", "x", "--quiet"}).exitCode, 0);
    // Next to another value the marker loses its meaning and is stored as an ordinary tag.
    EXPECT_EQ(createdBody().at("tags"), (boost::json::array{"[ ]", "x"}));
}

TEST_F(CatalogCreate, WarningsOnlyInVerboseOutput) {
    const std::string config = file("catalog.json", R"({"name":"F","summary":"S","description":"D"})");
    // The file supplies summary and description, and the two regions a and b are what bring up the
    // cost warning.
    const std::vector<std::string> args{"catalog", "create",        "cat1", "N", "--config",
                                        config,    "--replication", "a",    "b"};
    acceptCreation();
    CommandRun r = run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The whole output is compared, which fixes the order too: both warnings come before the
    // result.
    EXPECT_EQ(r.out, warningText(Create::CATALOG_CREATION_MAY_TAKE_TIME_WARNING) + "\n" +
                         warningText(Create::REPLICATION_COST_WARNING) + "\n" + "Catalog " + zriText(NEW_ZRI) +
                         " has been created\n");
    for (const char* flag : {"--quiet", "--json"}) {
        platform().clearRecords();
        acceptCreation();
        // A copy per pass, so that --json is not tried together with the --quiet of the pass
        // before.
        std::vector<std::string> quiet = args;
        quiet.push_back(flag);
        r = run(quiet);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Both streams are searched, so a warning that moved to standard error would be noticed as
        // well.
        EXPECT_THAT(r.out + r.err, Not(HasSubstr("WARNING")));
    }
    // One region: no cost warning.
    platform().clearRecords();
    acceptCreation();
    r = run({"catalog", "create", "cat1", "N", "--summary", "S", "--description", "D", "--replication", "a"});
    // Looks for the cost warning alone; this run makes no statement about the one on creation
    // time.
    EXPECT_THAT(r.out, Not(HasSubstr(Create::REPLICATION_COST_WARNING)));
}

TEST_F(CatalogCreate, RetriesTheCredentialsRefusalOnTheDoublingSchedule) {
    platform().on("POST", CONFIG, support::Reply::text("These credentials do not authorize access", 403));
    // The retry count comes on top of the first try: --retry 2 gives three creation requests, with
    // waits of 5 and then 10 seconds between them. The error text nevertheless speaks of 2
    // attempts, since it quotes the option's value.
    CommandRun r = run({"catalog", "create", "cat1", "N", "--summary", "S", "--description", "D", "--retry", "2"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_THAT(r.err, HasSubstr("Failed to create catalog cat1\nCatalog was not created because the operation didn't "
                                 "complete in 2 attempts. The operation timed out"));
    EXPECT_EQ(requestsTo("POST", CONFIG).size(), 3u);
    // The harness's recording clock supplies these waits; those under a second are filtered out
    // because they are not part of the retry schedule.
    EXPECT_EQ(longWaitsSeconds(), (std::vector<long>{5, 10}));

    // Without --retry the same answer fails at once with the platform's message.
    platform().clearRecords();
    // The 403 scripted at the top still answers here, as clearing the records does not remove
    // replies.
    r = run({"catalog", "create", "cat1", "N", "--summary", "S", "--description", "D"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_THAT(r.err, HasSubstr("Failed to create catalog cat1\n"));
    EXPECT_THAT(r.err, HasSubstr("These credentials do not authorize access"));
    EXPECT_EQ(requestsTo("POST", CONFIG).size(), 1u);

    // Another refusal is never retried.
    platform().clearRecords();
    // Same status as before but another text, so it is the message and not the 403 that decides
    // whether a retry takes place.
    platform().on("POST", CONFIG, support::Reply::text("quota exceeded", 403));
    r = run({"catalog", "create", "cat1", "N", "--summary", "S", "--description", "D", "--retry", "3"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(requestsTo("POST", CONFIG).size(), 1u);
}

TEST_F(CatalogCreate, SharingFollowsScopeSkipAndRefusal) {
    const std::vector<std::string> base{"catalog", "create", "cat1", "N", "--summary", "S", "--description", "D"};
    struct Case {
        std::vector<std::string> flags;
        int shareStatus;
        std::size_t shares;
        std::string warning;
    };
    // A scope or the skip flag means no grant is sent, and only the scope is worth a warning. In
    // the last case the grant is sent and refused.
    for (const auto& c : std::vector<Case>{
             {{"--scope", "project-1"}, 200, 0, Create::SHARING_WITH_USER_NOT_SUPPORTED_WITH_SCOPE_WARNING},
             {{"--skip-sharing-with-user"}, 200, 0, ""},
             {{}, 403, 1, Create::SHARE_FAILURE_WARNING},
         }) {
        platform().clearRecords();
        acceptCreation(c.shareStatus);
        std::vector<std::string> args = base;
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const CommandRun r = run(args);
        // Sharing is secondary: a refused grant turns into a warning, while the command still
        // succeeds because the catalog exists by then.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(requestsTo("POST", SHARE_PATH).size(), c.shares);
        EXPECT_EQ(requestsTo("POST", CONFIG).size(), 1u);
        if (c.warning.empty()) {
            // Can be this strict because a plain creation without replication prints no other
            // warning either.
            EXPECT_THAT(r.out, Not(HasSubstr("WARNING")));
        } else {
            EXPECT_THAT(r.out, HasSubstr(qev::test::withNewlines(warningText(c.warning))));
        }
    }
}

TEST(CatalogGroup, LocalFlagChoosesModeAndLeavesOutPlatformGroups) {
    // Collects names in iteration order, so the comparisons below fix the order of the children as
    // well as the set.
    auto names = [](bool local) {
        std::vector<std::string> out;
        for (const auto& [name, child] : CatalogCommandGroup(local).createChildCommands()) out.push_back(name);
        return out;
    };
    EXPECT_EQ(names(false), (std::vector<std::string>{"create", "delete", "dependency", "inspect", "layer", "list",
                                                      "permission", "show", "update", "version"}));
    // The local group lacks permission and version; the other children are the same.
    EXPECT_EQ(names(true), (std::vector<std::string>{"create", "delete", "dependency", "inspect", "layer", "list",
                                                     "show", "update"}));
    EXPECT_EQ(Create(true).getClientConfigurationMode(), ClientConfigurationMode::LOCAL_OFFLINE);
    EXPECT_EQ(Create(false).getClientConfigurationMode(), ClientConfigurationMode::FAST_WARM_UP);
    EXPECT_EQ(CatalogCommandGroup().getDescription(), "Manages catalogs, layers and partitions");
}

// The marker counts only as the sole value, with nothing but blanks between the brackets and
// nothing outside them: "[ \t ]" clears, while "[ ] " with a trailing space remains a tag. An
// absent option stays absent, so that callers can tell "unchanged" from "emptied".
TEST(CatalogEmptyMarker, OnlyASingleBracketPairClears) {
    using Tags = std::optional<std::set<std::string>>;
    struct Case {
        Tags in;
        Tags out;
    };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, std::nullopt},
             {std::set<std::string>{"[ ]"}, std::set<std::string>{}},
             {std::set<std::string>{"[]"}, std::set<std::string>{}},
             {std::set<std::string>{"[ \t ]"}, std::set<std::string>{}},
             {std::set<std::string>{"[ ] "}, std::set<std::string>{"[ ] "}},
             {std::set<std::string>{"[ ]", "x"}, std::set<std::string>{"[ ]", "x"}},
             {std::set<std::string>{"x"}, std::set<std::string>{"x"}},
         }) {
        EXPECT_EQ(Update::processEmptyMarker(c.in), c.out);
    }
}

}  // namespace

}  // namespace catalog_create_test
