// The request lines and bodies of the projects and project resource interfaces against the fake platform.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/WireCases.h"
#include "platform/cli/aaa/project/management/api/ProjectResourceManagementApi.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "support/FakePlatform.h"

namespace projects_api_test {

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::aaa::project::management;
using namespace ostrel::platform::cli::aaa::project::management::api;

const std::string base = "/account/v1.1";
const std::string project = "zri:ostrel:authorization::r:project/p 1";
const std::string projectSegment = "zri%3Aostrel%3Aauthorization%3A%3Ar%3Aproject%2Fp%201";
const std::optional<std::string> none;

struct ProjectsApiTest : ::testing::Test {
    ProjectsApiTest() { support::answerEverything(platform, base); }
    apiclient::RestClient client() const { return support::restClientOver(platform.url() + base); }

    support::FakePlatform platform;
};

TEST_F(ProjectsApiTest, ProjectsApi) {
    const apiclient::RestClient projects(client());
    model::ProjectRequest request;
    request.id = "p1";
    model::PatchProject patch;
    patch.name = "N";
    model::ProjectSettings settings;
    settings.scopeAccess.reset();
    settings.defaultNewMemberProjectPolicies = std::vector<std::string>{};
    support::checkWire(
        platform, base,
        {
            {"createProject", [&] { ProjectsApi::createProject(projects, request); }, "POST /projects",
             R"({"id":"p1"})"},
            {"getProject: a resource name is one segment", [&] { ProjectsApi::getProject(projects, project); },
             "GET /projects/" + projectSegment},
            {"patchProject", [&] { ProjectsApi::patchProject(projects, "p", patch); }, "PATCH /projects/p",
             R"({"name":"N"})"},
            {"getProjectList: the limit as text", [&] { ProjectsApi::getProjectList(projects, "7"); },
             "GET /projects/me?limit=7"},
            {"getProjectSettings", [&] { ProjectsApi::getProjectSettings(projects, "p"); }, "GET /projects/p/settings"},
            {"updateProjectSettings: an absent scope access is left out",
             [&] { ProjectsApi::updateProjectSettings(projects, "p", settings); }, "PATCH /projects/p/settings",
             R"({"defaultNewMemberProjectPolicies":[]})"},
            {"addProjectMember", [&] { ProjectsApi::addProjectMember(projects, "p", "m"); },
             "POST /projects/p/members/m"},
            {"deleteProjectMember", [&] { ProjectsApi::deleteProjectMember(projects, "p", "m"); },
             "DELETE /projects/p/members/m"},
            {"listProjectMembers", [&] { ProjectsApi::listProjectMembers(projects, "p", 5, "t"); },
             "GET /projects/p/members?limit=5&pageToken=t"},
            {"listProjectResources: the query in declared order",
             [&] { ProjectsApi::listProjectResources(projects, "p", "catalog", "home", 2, "t"); },
             "GET /projects/p/resources?type=catalog&relation=home&limit=2&pageToken=t"},
            {"listProjectResources, nothing given",
             [&] { ProjectsApi::listProjectResources(projects, "p", none, none, std::nullopt, none); },
             "GET /projects/p/resources"},
            {"linkProjectResource", [&] { ProjectsApi::linkProjectResource(projects, "p", "r"); },
             "POST /projects/p/resources/r?relation=reference"},
            {"unlinkProjectResource", [&] { ProjectsApi::unlinkProjectResource(projects, "p", "r"); },
             "DELETE /projects/p/resources/r?relation=reference"},
        });
}

TEST_F(ProjectsApiTest, ProjectDeletionAcceptsAnyAnswer) {
    ProjectsApi::deleteProject(client(), "p");
    const auto requests = platform.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, "DELETE " + base + "/projects/p");
    EXPECT_EQ(requests[0].header("Accept"), "*/*");
}

TEST_F(ProjectsApiTest, ProjectResourceManagementApi) {
    const apiclient::RestClient resources(client());
    model::ResourceLinkActionBody actions;
    model::ResourceRelationList list;
    const std::map<std::string, std::string> external{{"externalId", "e 1"}};
    support::checkWire(
        platform, base,
        {
            {"addProjectResourceRelation: the map is encoded",
             [&] {
                 ProjectResourceManagementApi::addProjectResourceRelation(resources, "p", "r", "reference", external);
             },
             "POST /projects/p/resources/r?relation=reference&externalId=e%201"},
            {"addProjectResourceRelation with actions",
             [&] {
                 ProjectResourceManagementApi::addProjectResourceRelationWithActions(resources, "p", "r", "reference",
                                                                                     actions, {});
             },
             "POST /projects/p/resources/r?relation=reference", "{}"},
            {"addProjectResourceRelations",
             [&] {
                 ProjectResourceManagementApi::addProjectResourceRelations(resources, "p", "home", "catalog", list);
             },
             "POST /projects/p/resources?relation=home&type=catalog", "{}"},
            {"deleteProjectResourceReference",
             [&] {
                 ProjectResourceManagementApi::deleteProjectResourceReference(resources, "p", "r", "reference", {});
             },
             "DELETE /projects/p/resources/r?relation=reference"},
        });
}

}  // namespace

}  // namespace projects_api_test
