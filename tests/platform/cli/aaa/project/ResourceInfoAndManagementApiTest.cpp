// The resource interface of the project-management service on the wire: every operation in its typed and its
// query-map form, path values kept one segment.

#include <gtest/gtest.h>

#include <string>

#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/WireCases.h"
#include "platform/cli/aaa/project/management/api/ResourceInfoAndManagementApi.h"
#include "support/FakePlatform.h"

namespace resource_info_and_management_api_test {

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::aaa::project::management;
using namespace ostrel::platform::cli::aaa::project::management::api;

const std::string base = "/account/v1.1";
const std::string catalog = "zri:ostrel:data::r:c 1";
const std::string catalogSegment = "zri%3Aostrel%3Adata%3A%3Ar%3Ac%201";
const std::string project = "zri:ostrel:authorization::r:project/p1";
const std::string projectSegment = "zri%3Aostrel%3Aauthorization%3A%3Ar%3Aproject%2Fp1";
const Text none;

struct ResourceInfoApiTest : ::testing::Test {
    ResourceInfoApiTest() { support::answerEverything(platform, base); }
    apiclient::RestClient client() const { return support::restClientOver(platform.url() + base); }

    support::FakePlatform platform;
};

TEST_F(ResourceInfoApiTest, SendsEachOperation) {
    using Api = ResourceInfoAndManagementApi;
    const apiclient::RestClient api(client());
    model::LinkableResource body;
    body.resource = catalog;
    body.projectZri = project;
    // In the writer's member order; an empty action list is written all the same.
    const std::string sent =
        R"({"resource":")" + catalog + R"(","allowedActions":[],"projectZri":")" + project + R"("})";
    Api::GetResourceProjectsQueryParams projects;
    projects.limit(5).includeNonMemberProjects(true).pageToken("a b");
    Api::GetResourcesQueryParams resources;
    resources.type("catalog").linkable(true);
    support::checkWire(
        platform, base,
        {
            {"getListOfWaysResourceIsLinkable", [&] { Api::getListOfWaysResourceIsLinkable(api, catalog, "10", "t"); },
             "GET /resources/" + catalogSegment + "/linkable?limit=10&pageToken=t"},
            {"getListOfWaysResourceIsLinkable, a query map",
             [&] { Api::getListOfWaysResourceIsLinkable.withQuery(api, catalog, Api::QueryMap{}); },
             "GET /resources/" + catalogSegment + "/linkable"},
            {"getResource", [&] { Api::getResource(api, catalog, true); },
             "GET /resources/" + catalogSegment + "?referenceable=true"},
            {"getResourceLinkability", [&] { Api::getResourceLinkability(api, catalog, project); },
             "GET /resources/" + catalogSegment + "/linkable/" + projectSegment},
            {"getResourceProjects",
             [&] { Api::getResourceProjects(api, project, none, 3, "home", true, std::nullopt); },
             "GET /resources/" + projectSegment + "/projects?limit=3&relation=home&includeNonMemberProjects=true"},
            {"getResourceProjects, a query map", [&] { Api::getResourceProjects.withQuery(api, catalog, projects); },
             "GET /resources/" + catalogSegment + "/projects?includeNonMemberProjects=true&limit=5&pageToken=a%20b"},
            {"getResourceTypeActionList: a type with slashes stays one segment",
             [&] { Api::getResourceTypeActionList(api, "a/../b", "projectEnabled"); },
             "GET /resourceTypes/a%2F..%2Fb/actions?type=projectEnabled"},
            {"getResourceTypeActionList: a dot segment is encoded",
             [&] { Api::getResourceTypeActionList(api, "..", none); }, "GET /resourceTypes/%2E%2E/actions"},
            {"getResources", [&] { Api::getResources(api, "2", none, "catalog", none, std::nullopt, true); },
             "GET /resources?limit=2&type=catalog&linkable=true"},
            {"getResources, a query map", [&] { Api::getResources.withQuery(api, resources); },
             "GET /resources?linkable=true&type=catalog"},
            {"listRealmResources", [&] { Api::listRealmResources(api, none, "t", "pipeline"); },
             "GET /realm/resources?pageToken=t&type=pipeline"},
            {"makeResourceLinkable", [&] { Api::makeResourceLinkable(api, catalog, body); },
             "POST /resources/" + catalogSegment + "/linkable", sent},
            {"removeResourceLinkability", [&] { Api::removeResourceLinkability(api, catalog, project); },
             "DELETE /resources/" + catalogSegment + "/linkable/" + projectSegment},
            {"updateResourceLinkability", [&] { Api::updateResourceLinkability(api, catalog, project, body); },
             "PUT /resources/" + catalogSegment + "/linkable/" + projectSegment, sent},
        });
}

}  // namespace

}  // namespace resource_info_and_management_api_test
