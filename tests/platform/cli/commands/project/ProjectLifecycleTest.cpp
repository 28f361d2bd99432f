// "project create", "project show", "project update" and "project list" in process against the fake account service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProjectCommandsFixture.h"
#include "support/InterruptProbe.h"

namespace {

using namespace qev::test::project;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The service's answer to creation, GET and PATCH in these tests. It carries no description, so
// the expected "show" text has an empty description cell and the expected JSON has no such key.
const std::string CREATED = R"({"id":"p1","zri":")" + PROJECT + R"(","name":"Project one"})";
// The user's ZRI is one percent-encoded path segment: %3A stands for a colon and %2F for the slash
// before harness-user. A bare slash would split the segment in two.
const std::string USER_PATH = PROJECT_PATH + "/members/zri%3Aostrel-dev%3Aaccount%3A%3Amyrealm%3Auser%2Fharness-user";

// Both requests of a plain "project create" succeed by default here. A test that needs another
// answer registers the same method and path again, and the later registration has to win.
class ProjectCreate : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        platform().on("POST", PROJECTS, support::Reply::json(CREATED, 201));
        platform().on("POST", USER_PATH, support::Reply::text("", 204));
    }
};

// Pins the normal run: create, wait ten seconds on the harness clock, then add the user as a
// member. The wait is read from the clock's record.
TEST_F(ProjectCreate, CreatesThenSharesWithTheUserAfterTheWait) {
    const auto result = run({"project", "create", "p1", "Project one", "--description", "All of it"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Project " + zriText(PROJECT) + " has been created\n");
    EXPECT_THAT(calls(), ElementsAre("POST " + PROJECTS, "POST " + USER_PATH));
    const auto creation = requestsTo("POST", PROJECTS).at(0);
    // Bodies are compared as parsed JSON, so key order and spacing do not matter.
    EXPECT_EQ(json(creation.body), json(R"({"id":"p1","name":"Project one","description":"All of it"})"));
    EXPECT_EQ(creation.header("Content-Type"), "application/json");
    // The membership request names the user in its path alone, hence the empty body.
    EXPECT_EQ(requestsTo("POST", USER_PATH).at(0).body, "");
    // One element means one sleep of exactly 10,000 ms; a wait split into shorter sleeps would
    // fail here.
    EXPECT_THAT(clock_->sleeps(), ElementsAre(std::chrono::milliseconds(10'000)));
}

// An interrupt during the wait before sharing ends the wait, says so on standard error and shares the project.
TEST_F(ProjectCreate, AnInterruptDuringTheWaitStillSharesTheProject) {
    QEV_SKIP_WITHOUT_CONSOLE();
    // The harness and runInterrupted must work on the same clock object, so it is created here and
    // shared instead of using the fixture's own.
    auto clock =
        std::make_shared<qev::test::InterruptProbeClock>(std::chrono::milliseconds(9500), std::chrono::seconds(10));
    harness_.clock(clock);
    const auto result = qev::test::runInterrupted(*clock, [&] {
        return run({"project", "create", "p1", "Project one"});
    });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Project " + zriText(PROJECT) + " has been created\n");
    // Equality, not a substring match: the warning is the whole of standard error, while the exit
    // code and standard output stay those of an undisturbed run.
    EXPECT_EQ(result.err, "WARNING: The wait was interrupted\n");
    EXPECT_THAT(calls(), ElementsAre("POST " + PROJECTS, "POST " + USER_PATH));
}

// Runs the command twice without clearing the records, so the counts and indexes below span both
// runs.
TEST_F(ProjectCreate, PrintsEachFormatAndLeavesABlankDescriptionOut) {
    const auto quiet = run({"project", "create", "p1", "Project one", "--description", "   ", "--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, PROJECT + "\n");
    // Index 0 is the quiet run. Its description of three spaces is left out of the body altogether
    // instead of being sent as a blank string.
    EXPECT_EQ(json(requestsTo("POST", PROJECTS).at(0).body), json(R"({"id":"p1","name":"Project one"})"));

    const auto asJson = run({"project", "create", "p1", "Project one", "--json", "--skip-sharing-with-user"});
    ASSERT_EQ(asJson.exitCode, 0) << asJson.err;
    EXPECT_EQ(json(asJson.out), json(CREATED));
    // The quiet run shared the project once and the JSON run skipped it, so the total over both is
    // 1.
    EXPECT_EQ(requestsTo("POST", USER_PATH).size(), 1u) << "the skipped sharing sends no membership";
}

// Takes the user ID out of the stored credentials and expects the project to be created all the
// same, with a notice in place of the membership.
TEST_F(ProjectCreate, WarnsWithoutAUserIdAndSendsNoMembership) {
    const auto file = harness_.home().path() / ".ostrel/credentials.properties";
    std::ifstream in(file);
    // The empty braces become a default-constructed iterator, which marks the end of the stream,
    // so the whole file is read.
    std::string text((std::istreambuf_iterator<char>(in)), {}), kept;
    // The same file is rewritten below, so the reader is closed first.
    in.close();
    std::size_t start = 0;
    // Walks the text line by line. With "a=1\nostrel.user.id=7" the first pass keeps "a=1" and
    // moves start to 4; the second finds no newline, drops the rest and sets start to the size,
    // 20, which ends the loop. A final newline adds no extra empty line, and a last line without
    // one gains it.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (line.rfind("ostrel.user.id=", 0) != 0) kept += line + "\n";
        start = end == std::string::npos ? text.size() : end + 1;
    }
    harness_.home().write(".ostrel/credentials.properties", kept);

    const auto result = run({"project", "create", "p1", "Project one"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // This notice goes to standard output, unlike the interrupt warning, which goes to standard
    // error.
    EXPECT_THAT(result.out, HasSubstr("The created project was not shared with the associated user account"));
    EXPECT_THAT(result.out, HasSubstr("Project " + zriText(PROJECT) + " has been created\n"));
    EXPECT_THAT(calls(), ElementsAre("POST " + PROJECTS));
    // With nobody to share with, the ten-second wait is left out as well.
    EXPECT_TRUE(clock_->sleeps().empty());
    // Quiet output must stay a bare ZRI for scripts, so the notice is absent from it.
    EXPECT_EQ(run({"project", "create", "p1", "Project one", "--quiet"}).out, PROJECT + "\n");
}

TEST_F(ProjectCreate, KeepsTheProjectWhenSharingFails) {
    // Replaces the 204 answer from SetUp, so creation still succeeds and the failure comes from
    // the second request.
    platform().on("POST", USER_PATH, support::Reply::json(R"({"title":"Forbidden"})", 403));
    const auto result = run({"project", "create", "p1", "Project one"});
    // A refusal by the service ends in exit code 3, whereas bad options end in 1.
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(requestsTo("POST", PROJECTS).size(), 1u);
}

// There is no SetUp here: each test calls settings() first, because "project show" joins two
// answers and the second differs per test.
class ProjectShow : public ProjectCommandsFixture {
protected:
    // Can be called again within a test to swap the settings, as the loop over bad scope access
    // values does.
    void settings(const std::string& body) {
        platform().on("GET", PROJECT_PATH, support::Reply::json(CREATED));
        platform().on("GET", PROJECT_PATH + "/settings", support::Reply::json(body));
    }
    // Padding comes before the bold markup, so the 35 columns count the plain text and not
    // whatever the markup adds.
    static std::string label(const std::string& text) {
        return boldText(ostrel::platform::cli::ConsoleFormatHelper::padRight(text, 35));
    }
    // Builds the text up to and including the policies label. Callers append the policy lines, or
    // a single newline when there are none.
    std::string head(const std::string& scopeAccess) const {
        return "Details of the project:\n" + label("ID ") + "p1\n" + label("name ") + "Project one\n" +
               label("description ") + "\n" + label("ZRI ") + zriText(PROJECT) + "\n" + label("scopeAccess ") +
               scopeAccess + "\n" + label("defaultNewMemberProjectPolicies:") + "\n";
    }
};

TEST_F(ProjectShow, ShowsTheProjectWithItsSettings) {
    const std::string policyA = "zri:ostrel:authorization::myrealm:policy/a";
    const std::string policyB = "zri:ostrel:authorization::myrealm:policy/b";
    settings(R"({"scopeAccess":"thisProjectOrNoProject","defaultNewMemberProjectPolicies":[")" + policyA + R"(",")" +
             policyB + R"("]})");
    const auto verbose = run({"project", "show", PROJECT});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out,
              head("thisProjectOrNoProject") + "   " + zriText(policyA) + "\n   " + zriText(policyB) + "\n");
    // Checked before the next runs, because their requests would be added to the same record. The
    // project is fetched first, then its settings.
    EXPECT_THAT(calls(), ElementsAre("GET " + PROJECT_PATH, "GET " + PROJECT_PATH + "/settings"));
    // Quiet "show" prints the name, whereas quiet "create" prints the ZRI.
    EXPECT_EQ(run({"project", "show", PROJECT, "--quiet"}).out, "Project one\n");
    // The JSON form merges both answers into one flat object.
    EXPECT_EQ(json(run({"project", "show", PROJECT, "--json"}).out),
              json(R"({"id":"p1","zri":")" + PROJECT +
                   R"(","name":"Project one","scopeAccess":"thisProjectOrNoProject",)"
                   R"("defaultNewMemberProjectPolicies":[")" +
                   policyA + R"(",")" + policyB + R"("]})"));
}

// The settings answer lacks the policies key. The text form then shows a blank line, and the JSON
// form has an empty array instead of dropping the key.
TEST_F(ProjectShow, ShowsNoDefaultPoliciesAsAnEmptyList) {
    settings(R"({"scopeAccess":"thisProjectOnly"})");
    EXPECT_EQ(run({"project", "show", PROJECT}).out, head("thisProjectOnly") + "\n");
    EXPECT_EQ(json(run({"project", "show", PROJECT, "--json"}).out).at("defaultNewMemberProjectPolicies"),
              boost::json::array());
}

// Null and an unrecognised word are treated alike: the command fails with exit code 3 instead of
// showing a guess.
TEST_F(ProjectShow, RefusesSettingsWithoutAKnownScopeAccess) {
    for (const char* body : {R"({"scopeAccess":null})", R"({"scopeAccess":"everything"})"}) {
        settings(body);
        const auto result = run({"project", "show", PROJECT});
        EXPECT_EQ(result.exitCode, 3) << body;
        EXPECT_THAT(result.err, HasSubstr("name no known scope access")) << body;
    }
}

// An update can take two PATCH requests, one for the project and one for its settings, so both are
// answered here.
class ProjectUpdate : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        platform().on("PATCH", PROJECT_PATH, support::Reply::json(CREATED));
        platform().on("PATCH", PROJECT_PATH + "/settings",
                      support::Reply::json(R"({"scopeAccess":"thisProjectOnly"})"));
    }
    // Returns the PATCH bodies sent to one path in the order recorded. The size doubles as the
    // request count, and an empty result means none was sent.
    std::vector<std::string> bodies(const std::string& path) const {
        std::vector<std::string> texts;
        for (const auto& request : requestsTo("PATCH", path)) texts.push_back(request.body);
        return texts;
    }
};

TEST_F(ProjectUpdate, SendsOnlyTheFieldsGiven) {
    // The project PATCH is expected in each case, with "{}" when no name or description is given.
    // A settings PATCH needs a settings option. Scope access is matched regardless of case and
    // sent in the service's spelling; "a,b" becomes two policies; an empty value after "=" clears
    // the list with [], which differs from not giving the option.
    const struct {
        std::vector<std::string> options;
        std::string patch;
        std::optional<std::string> settings;  // none: no settings request
    } cases[] = {
        {{}, "{}", std::nullopt},
        // A name alone leaves the scope access as the project has it.
        {{"--name", "X"}, R"({"name":"X"})", std::nullopt},
        {{"--description", "D"}, R"({"description":"D"})", std::nullopt},
        {{"--scope-access", "THISPROJECTORNOPROJECT"}, "{}", R"({"scopeAccess":"thisProjectOrNoProject"})"},
        {{"--scope-access=thisProjectOnly", "--name", "X"}, R"({"name":"X"})", R"({"scopeAccess":"thisProjectOnly"})"},
        {{"--default-new-member-policies", "a,b"}, "{}", R"({"defaultNewMemberProjectPolicies":["a","b"]})"},
        {{"--default-new-member-policies="}, "{}", R"({"defaultNewMemberProjectPolicies":[]})"},
    };
    for (const auto& c : cases) {
        // Without this, the count of one project PATCH would fail from the second case on.
        platform().clearRecords();
        std::vector<std::string> args{"project", "update", PROJECT};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = run(args);
        const std::string label = ::testing::PrintToString(c.options);
        ASSERT_EQ(result.exitCode, 0) << label << result.err;
        EXPECT_EQ(result.out, "Project " + zriText(PROJECT) + " has been updated\n") << label;
        ASSERT_EQ(bodies(PROJECT_PATH).size(), 1u) << label;
        EXPECT_EQ(json(bodies(PROJECT_PATH).at(0)), json(c.patch)) << label;
        const auto settings = bodies(PROJECT_PATH + "/settings");
        // An expected settings body is compared; with none expected, the request itself must be
        // absent.
        if (c.settings) {
            ASSERT_EQ(settings.size(), 1u) << label;
            EXPECT_EQ(json(settings.at(0)), json(*c.settings)) << label;
        } else {
            EXPECT_TRUE(settings.empty()) << label;
        }
    }
    EXPECT_EQ(run({"project", "update", PROJECT, "--name", "X", "--quiet"}).out, "");
}

TEST_F(ProjectUpdate, RefusesBadOptionsBeforeAnyRequest) {
    // Each message is a fragment looked for in standard error. The second case shows that an
    // option name is not swallowed as the value of the option before it. The create and list cases
    // need no routes of their own, since no request may go out.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"project", "update", PROJECT, "--scope-access", "everything"}, "thisProjectOrNoProject"},
        {{"project", "update", PROJECT, "--default-new-member-policies", "--name"}, "Unsupported parameter value"},
        {{"project", "update"}, "project ZRI"},
        {{"project", "create", "p1"}, "project ID"},
        {{"project", "list", "--limit", "ten"}, "--limit"},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        const auto result = run(c.args);
        // Option errors end in exit code 1, apart from the 3 used for failures in talking to the
        // service.
        EXPECT_EQ(result.exitCode, 1) << c.args.back();
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.args.back();
        EXPECT_TRUE(calls().empty()) << c.args.back();
    }
}

class ProjectList : public ProjectCommandsFixture {
protected:
    // Takes the items as a raw JSON array. The envelope offers a page token and a total of 9 on
    // purpose, so a command that followed the token would send a second request and fail the call
    // check.
    void projects(const std::string& items) {
        platform().on("GET", PROJECTS + "/me",
                      support::Reply::json(R"({"limit":5,"pageToken":"next","total":9,"items":)" + items + "}"));
    }
};

// For "abc", a matches by name, c by description and d by ZRI. b has only "ABC", so it is left
// out: the match is case-sensitive.
TEST_F(ProjectList, SelectsByTheFilterFromOnePage) {
    projects(R"([{"id":"a","zri":"zri:ostrel:authorization::myrealm:project/a","name":"has abc"},)"
             R"({"id":"b","zri":"zri:ostrel:authorization::myrealm:project/b","name":"has ABC"},)"
             R"({"id":"c","zri":"zri:ostrel:authorization::myrealm:project/c","description":"xabcx"},)"
             R"({"id":"d","zri":"zri:ostrel:authorization::myrealm:project/abc"}])");
    const auto verbose = run({"project", "list", "abc", "--limit", "5"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, zriText("zri:ostrel:authorization::myrealm:project/a") + "\n" +
                               zriText("zri:ostrel:authorization::myrealm:project/c") + "\n" +
                               zriText("zri:ostrel:authorization::myrealm:project/abc") + "\n\nUse " +
                               boldText("qev project show <project ZRI>") +
                               " to display more information about a project\n");
    // The filter is missing from the query because the command applies it to the page it received;
    // the limit is what the service gets.
    EXPECT_THAT(calls(), ElementsAre("GET " + PROJECTS + "/me?limit=5"));

    EXPECT_EQ(run({"project", "list", "ABC", "--quiet"}).out, "zri:ostrel:authorization::myrealm:project/b\n");
    // Earlier calls are still recorded, so the last one is inspected. It shows the default limit
    // of 100.
    EXPECT_EQ(calls().back(), "GET " + PROJECTS + "/me?limit=100");
    // "xabc" occurs only in the description of c. The output keeps the matching items under
    // "projects" and drops the limit, token and total of the envelope.
    EXPECT_EQ(
        json(run({"project", "list", "xabc", "--json"}).out),
        json(R"({"projects":[{"id":"c","zri":"zri:ostrel:authorization::myrealm:project/c","description":"xabcx"}]})"));
}

// An empty list prints nothing in text form, not even the closing hint, while JSON still has its
// array.
TEST_F(ProjectList, PrintsNothingWithoutProjects) {
    projects("[]");
    const auto verbose = run({"project", "list"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "");
    EXPECT_EQ(run({"project", "list", "--quiet"}).out, "");
    EXPECT_EQ(json(run({"project", "list", "--json"}).out), json(R"({"projects":[]})"));
}

}  // namespace
