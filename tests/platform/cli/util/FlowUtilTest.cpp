// The flow listing and rendering routines: paging to the end of a listing (also one that shrinks or grows while it
// is read), the detail view of a flow version, the runtime configuration lines, ports, version phrases and the text
// of a deployment plan.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/util/FlowUtil.h"
#include "support/OutputLines.h"

namespace {

using ostrel::platform::cli::ConsoleFormatHelper;
using ostrel::platform::cli::FlowUtil;

const ConsoleFormatHelper plain(false);

boost::json::object object(const char* json) {
    return boost::json::parse(json).as_object();
}

// A page of the flow service's listings.
struct Page {
    std::optional<std::int32_t> limit = 20;
    std::optional<std::int32_t> count;
    std::optional<std::int32_t> total;
    std::optional<std::vector<int>> items;
};

// A service whose listing has `sizes[n]` items on page n and reports `totals[n]` (the last one repeated).
struct PagedService {
    std::vector<int> sizes;
    std::vector<int> totals;
    int limit = 20;
    std::vector<FlowUtil::QueryMap> queries;

    Page read(const FlowUtil::QueryMap& query) {
        queries.push_back(query);
        const auto page = static_cast<std::size_t>(std::stoi(query.at("offset")));
        if (queries.size() > 100) throw std::runtime_error("the listing does not end");
        Page result;
        result.limit = limit;
        result.total = totals.at(std::min(page, totals.size() - 1));
        const int size = page < sizes.size() ? sizes[page] : 0;
        result.count = size;
        result.items.emplace();
        for (int i = 0; i < size; ++i) result.items->push_back(static_cast<int>(page) * 100 + i);
        return result;
    }
};

TEST(FlowUtilTest, ListingsReadEveryPageAndEndAlsoWhenTheyChange) {
    struct Case {
        std::string label;
        PagedService service;
        FlowUtil::QueryMap extra;
        std::vector<std::string> offsets;
        std::size_t items;
    };
    std::vector<Case> cases{
        {"an empty listing is one request", {{0}, {0}}, {}, {"0"}, 0},
        {"45 items in pages of 20", {{20, 20, 5}, {45}}, {}, {"0", "1", "2"}, 45},
        {"extra keys travel, a given offset is replaced",
         {{3}, {3}},
         {{"offset", "7"}, {"linkable", "false"}},
         {"0"},
         3},
        {"a listing that shrinks: the later pages are empty", {{20, 0}, {45, 20}}, {}, {"0", "1"}, 20},
        {"a listing that grows: no page beyond the first total's last",
         {{20, 20, 20, 20}, {45, 80}},
         {},
         {"0", "1", "2"},
         60},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto items = FlowUtil::getAllItems<Page>(
            [&c](const FlowUtil::QueryMap& query) { return c.service.read(query); }, c.extra);
        EXPECT_EQ(items.size(), c.items);
        std::vector<std::string> offsets;
        for (const auto& query : c.service.queries) {
            offsets.push_back(query.at("offset"));
            for (const auto& [key, value] : c.extra) {
                if (key != "offset") {
                    EXPECT_EQ(query.at(key), value);
                }
            }
            EXPECT_EQ(query.count("limit"), 0u);
        }
        EXPECT_EQ(offsets, c.offsets);
    }
    // Items keep the order of the pages.
    PagedService ordered{{2, 1}, {3}, 2};
    EXPECT_EQ(FlowUtil::getAllItems<Page>([&](const FlowUtil::QueryMap& q) { return ordered.read(q); }),
              (std::vector<int>{0, 1, 100}));
}

TEST(FlowUtilTest, DetailViewOfAFlowVersion) {
    // Without topology and resources: the main lines alone, without the last line end.
    EXPECT_LINES(FlowUtil::getFlowDetailsInVerboseMode(
                  plain, object(R"({"name":"f","zri":"zri:ostrel:flow:::f","versionId":"7","creator":null})"), nullptr),
              "ZRI                      zri:ostrel:flow:::f\n"
              "name                     f\n"
              "versionId                7");
    const auto flow = object(R"({"name":"f","topology":{"nodes":[{"loc":"1 2","resourceId":"r1"}],"links":[]},
        "resources":[
          {"resourceId":"r1","resourceSettings":{"category":"catalog"}},
          {"resourceId":"r2","resourceSettings":{"category":"catalogReference","resource":{"zri":"zri:ostrel:data:::c"}}},
          {"resourceId":"r3","resourceSettings":{"category":"pipeline","resource":{"name":"p","templateZri":"zri:t",
             "customRuntimeConfiguration":"a=1\nbad\n","bindings":{"catalogBindings":{"input":[{"zri":"zri:i"}]}}}}},
          {"resourceId":"r4","resourceSettings":{"category":"service","resource":{},
             "serviceCustomization":{"serviceReference":{"resourceId":"s","endpointUrl":"https://e"}}}},
          {"resourceId":"r5"}]})");
    EXPECT_LINES(FlowUtil::getFlowDetailsInVerboseMode(plain, flow, nullptr),
              "name                     f\n"
              "\n"
              "Topologies:\n"
              "\n"
              "Nodes:\n"
              "loc     resourceId\n"
              "1 2     r1     \n"
              "\n"
              "\n"
              "Resources:\n"
              "\n"
              "category                 catalog\n"
              "\n"
              "category                 catalogReference\n"
              "ZRI                      zri:ostrel:data:::c\n"
              "\n"
              "category                 pipeline\n"
              "name                     p\n"
              "template ZRI             zri:t\n"
              "Runtime configurations:\n"
              "a     1\n"
              "Input catalogs:\n"
              "zri:i     \n"
              "\n"
              "\n"
              "category                 service\n"
              "resource ID              s\n"
              "endpoint URL             https://e");
    // A catalog resource is shown by the given formatter.
    const auto catalog = object(R"({"resources":[{"resourceSettings":{"category":"catalog","resource":{"id":"c"}}}]})");
    EXPECT_LINES(FlowUtil::getFlowDetailsInVerboseMode(
                  plain, catalog,
                  [](const boost::json::object& c) { return "catalog " + ConsoleFormatHelper::optString(c, "id"); }),
              "Resources:\n\ncategory                 catalogcatalog c");
    // Keys of the wrong kind fail.
    EXPECT_ANY_THROW(FlowUtil::getFlowDetailsInVerboseMode(plain, object(R"({"topology":[]})"), nullptr));
    EXPECT_ANY_THROW(FlowUtil::getFlowDetailsInVerboseMode(
        plain, object(R"({"resources":[{"resourceSettings":{"category":"service","resource":{}}}]})"), nullptr));
}

TEST(FlowUtilTest, SmallTextBuilders) {
    EXPECT_LINES(FlowUtil::formatRuntimeConfiguration(plain, "a=1\r\nb=2=3\nccc=3", 5, true),
              "a       1\n"
              "ccc     3\n");
    EXPECT_LINES(FlowUtil::formatRuntimeConfiguration(plain, "k=v=\nonly==\n=v\nnothing", 1, false), "k v\n  v\n");
    std::string buffer = "x";
    FlowUtil::getPorts(plain, object(R"({"name":"t"})"), buffer, 35);
    EXPECT_EQ(buffer, "x");
    FlowUtil::getPorts(plain, object(R"({"ports":{"catalogPorts":{"inputs":["a","b"],"outputs":[1]}}})"), buffer, 14);
    EXPECT_LINES(buffer, "xinput ports   a, b\noutput ports  1");
    EXPECT_ANY_THROW(FlowUtil::getPorts(plain, object(R"({"ports":{"catalogPorts":{"inputs":[]}}})"), buffer, 3));
    EXPECT_EQ(FlowUtil::formatMessage("version", "latest", true), "Latest version");
    EXPECT_EQ(FlowUtil::formatMessage("version", "LATEST", false), "latest version");
    EXPECT_EQ(FlowUtil::formatMessage("version", "4", true), "Version 4");
    EXPECT_EQ(FlowUtil::formatMessage("Version", "4", false), "version 4");
}

TEST(FlowUtilTest, PlanDetails) {
    const auto plan = object(R"({"zri":"zri:f","versionId":"3","deploymentId":"d-1","settings":{"ttl":86400,
        "conversionOptions":{"a":"b"}},"creator":null,"planState":"deployed",
        "plans":[{"category":"catalog","resourceId":"r1","aggregateState":"succeeded",
                  "deltas":[{"name":"layers","operation":"create","state":"succeeded","newValue":"2"}]}],
        "platformStates":[{"category":"catalog","resourceId":"r1","physicalId":"zri:c"}]})");
    std::string text;
    FlowUtil::formatDeploymentPlanDetails(plain, plan, text);
    EXPECT_LINES(text,
              "Details of the flow deployment plan:\n"
              "  deploymentId             d-1\n"
              "  planState                deployed\n"
              "  zri                      zri:f\n"
              "  versionId                3\n"
              "Settings:\n"
              "  ttl                      86400\n"
              "  conversionOptions        a=b\n"
              "Platform states:\n"
              "  category     resourceId     physicalId     physicalVersion     \n"
              "  catalog      r1             zri:c                              \n"
              "Plans:\n"
              "  category                 catalog\n"
              "  resourceId               r1\n"
              "  aggregateState           succeeded\n"
              "  name       operation     state         oldValue     newValue     errorMessage     \n"
              "  layers     create        succeeded                  2                             ");
    EXPECT_LINES(FlowUtil::formatExtendedErrorMessage(plain, object(R"({"undeploymentId":"u-1","planState":null})"),
                                                   "Flow undeployment plan has failed"),
              "Flow undeployment plan has failed\n\n"
              "Details of the flow undeployment plan:\n"
              "  undeploymentId           u-1\n"
              "  planState                <none>");
}

}  // namespace
