// "resource action list" and "resource type list" in process against the fake account service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../project/ProjectCommandsFixture.h"

namespace {

using namespace qev::test::project;
using H = ostrel::platform::cli::ConsoleFormatHelper;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Runs the two listing commands in process and compares the exit code, the console text and the
// requests that reached the fake account service. The answer is registered first, then run()
// executes the command, and calls() or requestsTo() shows what was sent. The action tests cover
// the translation of the filter word into the query and the encoding of the type into the path.
// The type test covers column widths and the handling of a page that announces more.
const std::string ACTIONS = "/account/v1.1/resourceTypes/catalog/actions";
const std::string TYPES = "/account/v1.1/services/resourceTypes";

class ResourceActionList : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        // The answer is registered by path without the query, so both filters reach it and the
        // tests check the query through calls().
        platform().on("GET", ACTIONS, support::Reply::json(R"({"allowedActions":["readResource","linkResource"]})"));
    }
};

TEST_F(ResourceActionList, ListsTheActionsOfTheChosenActionTypeInEachFormat) {
    const auto verbose = run({"resource", "action", "list", "catalog", "project-enabled"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, boldText("allowed actions") + "\nreadResource\nlinkResource\n\n");
    EXPECT_THAT(calls(), ElementsAre("GET " + ACTIONS + "?type=projectEnabled"));

    // Drops the recorded request but keeps the registered answer; without it the ElementsAre below
    // would also see the first call.
    platform().clearRecords();
    // Quiet drops the heading text but keeps the line break after it, so the output starts with an
    // empty line.
    EXPECT_EQ(run({"resource", "action", "list", "catalog", "available-to-link", "--quiet"}).out,
              "\nreadResource\nlinkResource\n\n");
    EXPECT_THAT(calls(), ElementsAre("GET " + ACTIONS + "?type=projectLinkingEnabled"));
    EXPECT_EQ(json(run({"resource", "action", "list", "catalog", "project-enabled", "--json"}).out),
              json(R"({"allowedActions":["readResource","linkResource"]})"));

    // Replaces the answer from SetUp. With no actions the heading and the closing empty line are
    // still printed.
    platform().on("GET", ACTIONS, support::Reply::json(R"({"allowedActions":[]})"));
    EXPECT_EQ(run({"resource", "action", "list", "catalog", "project-enabled"}).out,
              boldText("allowed actions") + "\n\n");
    EXPECT_EQ(run({"resource", "action", "list", "catalog", "project-enabled", "--quiet"}).out, "\n\n");
}

TEST_F(ResourceActionList, KeepsTheTypeOneSegmentAndRefusesBadFilters) {
    // A prefix is registered because the encoded type gives a path other than ACTIONS.
    platform().onPrefix("GET", "/account/v1.1/resourceTypes/", [](const support::RecordedRequest&) {
        return support::Reply::json(R"({"allowedActions":[]})");
    });
    // Each slash must become %2F. Left as they are, the ".." parts could lead the request out of
    // resourceTypes.
    ASSERT_EQ(run({"resource", "action", "list", "data/../../projects", "project-enabled"}).exitCode, 0);
    EXPECT_THAT(calls(),
                ElementsAre("GET /account/v1.1/resourceTypes/data%2F..%2F..%2Fprojects/actions?type=projectEnabled"));

    // Filter words are matched with their case, so Project-Enabled is refused. Bad values exit
    // with 3, a missing filter with 1.
    expectRefusedBeforeAnyRequest({
        {{"resource", "action", "list", "catalog", "Project-Enabled"},
         3,
         "Unsupported value Project-Enabled for required parameter <filter>. Valid values are project-enabled, "
         "available-to-link"},
        {{"resource", "action", "list", "..", "project-enabled"}, 3, "dot segment"},
        {{"resource", "action", "list", "catalog"}, 1, ""},
    });
}

class ResourceTypeList : public ProjectCommandsFixture {};

TEST_F(ResourceTypeList, PrintsTheFirstPageAsATable) {
    // The page offers a token and a total of 3 but holds two items, so following the token would
    // show up as a second request.
    platform().on("GET", TYPES,
                  support::Reply::json(R"({"pageToken":"more","total":3,"items":[)"
                                       R"({"resourceType":"catalog","serviceIdAlias":"data","serviceId":"srv-1"},)"
                                       R"({"resourceType":"pipeline","serviceId":"srv-22"}]})"));
    const auto result = run({"resource", "type", "list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The alias column is 4 + 5 wide, narrower than its header.
    EXPECT_EQ(result.out, boldText(H::padRight("serviceIdAlias", 9)) + boldText(H::padRight("serviceId", 11)) +
                              boldText("resourceType") + "\n" + H::padRight("data", 9) + H::padRight("srv-1", 11) +
                              "catalog\n" + H::padRight("", 9) + H::padRight("srv-22", 11) + "pipeline\n\n");
    const auto sent = requestsTo("GET", TYPES);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.at(0).query, "");
    // Asserted, not just expected, because the next line dereferences the header.
    ASSERT_TRUE(sent.at(0).header("X-Correlation-ID"));
    EXPECT_EQ(sent.at(0).header("X-Correlation-ID")->size(), 36u);

    EXPECT_EQ(run({"resource", "type", "list", "--quiet"}).out, "catalog\npipeline\n");
    EXPECT_EQ(json(run({"resource", "type", "list", "--json"}).out).at("items").as_array().size(), 2u);
}

}  // namespace
