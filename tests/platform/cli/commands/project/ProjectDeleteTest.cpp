// "project delete" and the paged resource listing it reads, in process against the fake account and artifact
// services.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ProjectCommandsFixture.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"

namespace {

using namespace qev::test::project;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs project deletion and checks which resources are deleted, in what order and with which
// token. The command first reads the whole paged resource listing, then deletes the artifacts the
// project is home to, then the project itself; a catalog in the listing makes it skip the artifact
// step. The fixture lets all deletions succeed, and a test replaces a route to make one fail.
// pages() scripts the listing and has to be called before the run. The last test calls the listing
// helper directly to check its limit and its filters.
const std::string RESOURCES = PROJECT_PATH + "/resources";
const std::string HOME_ARTIFACT = "zri:ostrel:artifact:::g:a1:1.0.0";
// This must stay the percent-encoded form of HOME_ARTIFACT, with %3A for each colon, or the
// scripted route no longer matches the request.
const std::string HOME_ARTIFACT_PATH = ARTIFACTS + "/zri%3Aostrel%3Aartifact%3A%3A%3Ag%3Aa1%3A1.0.0";
const std::string SECOND_ARTIFACT = "zri:ostrel:artifact:::g:a2:1.0.0";
const std::string SECOND_ARTIFACT_PATH = ARTIFACTS + "/zri%3Aostrel%3Aartifact%3A%3A%3Ag%3Aa2%3A1.0.0";

// Builds one item of a listing page. The values go into the JSON unescaped, so they must not
// contain quotes or backslashes.
std::string resource(const std::string& zri, const std::string& type, const std::string& relation = "home") {
    return R"({"resource":")" + zri + R"(","type":")" + type + R"(","relation":")" + relation + R"("})";
}

class ProjectDelete : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        // Has to come first: the base sets the pointer that platform() dereferences.
        ProjectCommandsFixture::SetUp();
        platform().on("DELETE", PROJECT_PATH, support::Reply::text("", 204));
        platform().on("DELETE", HOME_ARTIFACT_PATH, support::Reply::json("{}"));
        platform().on("DELETE", SECOND_ARTIFACT_PATH, support::Reply::json("{}"));
    }
    // The resources on pages: each page but the last names the token of the next ("page1", "page2", ...).
    void pages(const std::vector<std::string>& items) {
        // The items are captured by value because the handler runs after pages() has returned.
        platform().on("GET", RESOURCES, [items](const support::RecordedRequest& request) {
            std::size_t index = 0;
            // "pageToken=page" is 14 characters long, so "pageToken=page2" leaves "2" and selects
            // the third page. A request without a token gets page 0.
            if (const auto at = request.query.find("pageToken=page"); at != std::string::npos) {
                index = std::stoul(request.query.substr(at + 14));
            }
            std::string body = R"({"items":[)" + items.at(index) + "]";
            // With three pages, page 0 names "page1", page 1 names "page2" and page 2 names
            // nothing, which ends the listing.
            if (index + 1 < items.size()) body += R"(,"pageToken":"page)" + std::to_string(index + 1) + R"(")";
            return support::Reply::json(body + "}");
        });
    }
};

TEST_F(ProjectDelete, DeletesAnEmptyProjectAtOnce) {
    // One page with an empty item text gives "items":[], a project without resources.
    pages({""});
    const auto result = run({"project", "delete", PROJECT});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Project " + zriText(PROJECT) + " has been deleted\n");
    EXPECT_THAT(calls(), ElementsAre("GET " + RESOURCES, "DELETE " + PROJECT_PATH));
    EXPECT_EQ(requestsTo("DELETE", PROJECT_PATH).at(0).header("Accept"), "*/*");
    // No artifact was deleted, so there is nothing to pause for.
    EXPECT_TRUE(clock_->sleeps().empty());
    EXPECT_EQ(run({"project", "delete", PROJECT, "--quiet"}).out, "");
}

TEST_F(ProjectDelete, LeavesArtifactsToTheServiceWhenTheProjectHoldsACatalog) {
    pages({resource("zri:ostrel:data:::c1", "catalog") + "," + resource(HOME_ARTIFACT, "artifact")});
    ASSERT_EQ(run({"project", "delete", PROJECT}).exitCode, 0);
    // One catalog is enough: the home artifact beside it gets no request of its own and goes with
    // the project's deletion.
    EXPECT_THAT(calls(), ElementsAre("GET " + RESOURCES, "DELETE " + PROJECT_PATH));
    EXPECT_TRUE(clock_->sleeps().empty());
}

TEST_F(ProjectDelete, DeletesOnlyTheArtifactsTheProjectIsHomeToInItsScope) {
    // Pages are followed to the end; a referenced artifact and a type in other letter case are not the project's.
    pages({resource(HOME_ARTIFACT, "artifact") + "," +
               resource("zri:ostrel:artifact:::g:linked:1", "artifact", "reference"),
           resource("zri:ostrel:artifact:::g:odd:1", "Artifact"), resource(SECOND_ARTIFACT, "artifact")});
    const auto result = run({"project", "delete", PROJECT});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // All three pages are read before the first deletion. The linked artifact and the one typed
    // "Artifact" appear in no DELETE.
    EXPECT_THAT(calls(),
                ElementsAre("GET " + RESOURCES, "GET " + RESOURCES + "?pageToken=page1",
                            "GET " + RESOURCES + "?pageToken=page2", "DELETE " + HOME_ARTIFACT_PATH + "?force=false",
                            "DELETE " + SECOND_ARTIFACT_PATH + "?force=false", "DELETE " + PROJECT_PATH));
    // A single pause of two seconds for two deleted artifacts, not one for each.
    EXPECT_THAT(clock_->sleeps(), ElementsAre(std::chrono::milliseconds(2000)));

    // The artifact deletions carry a token asked for the project's scope; the project requests do not.
    std::vector<std::string> scopes;
    // Token requests do not show up in calls(), so they are looked up by their own path. A request
    // without a scope is kept as an empty text.
    for (const auto& request : platform().requestsTo("POST", "/oauth2/token")) {
        const auto fields = request.formFields();
        scopes.push_back(fields.count("scope") ? fields.find("scope")->second : "");
    }
    EXPECT_THAT(scopes, ::testing::Contains(PROJECT));
    const auto artifactAuth = requestsTo("DELETE", HOME_ARTIFACT_PATH).at(0).header("Authorization");
    const auto projectAuth = requestsTo("DELETE", PROJECT_PATH).at(0).header("Authorization");
    // Both headers are optional values and are dereferenced next, so the test must stop here if
    // one is missing.
    ASSERT_TRUE(artifactAuth && projectAuth);
    EXPECT_NE(*artifactAuth, *projectAuth);
}

TEST_F(ProjectDelete, StopsAtTheFirstFailedArtifactDeletion) {
    pages({resource(HOME_ARTIFACT, "artifact") + "," + resource(SECOND_ARTIFACT, "artifact")});
    // Replaces the successful answer from SetUp() for the first artifact alone.
    platform().on("DELETE", HOME_ARTIFACT_PATH, support::Reply::json(R"({"title":"Conflict","status":409})", 409));
    const auto result = run({"project", "delete", PROJECT});
    EXPECT_EQ(result.exitCode, 3);
    // After the conflict neither the second artifact nor the project is touched, so a failed run
    // leaves the project in place.
    EXPECT_THAT(calls(), ElementsAre("GET " + RESOURCES, "DELETE " + HOME_ARTIFACT_PATH + "?force=false"));
    EXPECT_TRUE(clock_->sleeps().empty());
}

TEST_F(ProjectDelete, ReportsARefusedDeletion) {
    pages({""});
    platform().on("DELETE", PROJECT_PATH, support::Reply::json(R"({"title":"Forbidden","status":403})", 403));
    const auto result = run({"project", "delete", PROJECT});
    EXPECT_EQ(result.exitCode, 3);
    // The success line must not be printed before the service has confirmed the deletion.
    EXPECT_EQ(result.out, "");
    // A missing project name is a command line error with code 1, while a refusal by the service
    // gives 3.
    EXPECT_EQ(run({"project", "delete"}).exitCode, 1);
}

TEST_F(ProjectDelete, ResourceListingStopsAtTheLimitOrTheLastPage) {
    using ostrel::platform::cli::commands::project::ProjectCommandUtil;
    // Five resources on pages of two, two and one, so a limit of 3 falls in the middle of the
    // second page.
    pages({resource("r1", "catalog") + "," + resource("r2", "catalog"),
           resource("r3", "schema") + "," + resource("r4", "schema"), resource("r5", "schema")});
    auto context = harness_.context();
    const auto client =
        ostrel::platform::cli::apiclient::restClient<ostrel::platform::cli::apiclient::ProjectsClientFactory,
                                                     ostrel::platform::cli::aaa::project::management::api::ProjectsApi>(
            *context);

    // The first page gives two resources and the second brings the total to four, which is cut to
    // three. The limit is then reached and the third page is never asked for.
    const auto three = ProjectCommandUtil::getProjectResources(client, PROJECT, std::nullopt, std::nullopt, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three.back().resource, "r3");
    EXPECT_THAT(calls(), ElementsAre("GET " + RESOURCES, "GET " + RESOURCES + "?pageToken=page1"));

    platform().clearRecords();
    // The filters are sent to the service and not applied again to the answer: the fake ignores
    // them, and all five resources come back, catalogs included.
    const auto filtered = ProjectCommandUtil::getProjectResources(client, PROJECT, "schema", "home", 100);
    EXPECT_EQ(filtered.size(), 5u);
    // The limit is not part of the query; it is kept on the caller's side.
    EXPECT_EQ(calls().front(), "GET " + RESOURCES + "?type=schema&relation=home");
    EXPECT_EQ(calls().size(), 3u);

    platform().clearRecords();
    // Replaces the listing with one page that names no next token, so the reading ends after one
    // request although the limit of 100 is far off.
    pages({resource("r1", "catalog")});
    EXPECT_EQ(ProjectCommandUtil::getProjectResources(client, PROJECT, std::nullopt, std::nullopt, 100).size(), 1u);
    EXPECT_EQ(calls().size(), 1u);
}

}  // namespace
