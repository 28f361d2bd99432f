#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/cli/apiclient/ApiClientHelper.h"
#include "platform/cli/apiclient/PageSpliterator.h"
#include "support/FakePlatform.h"
#include "support/SleepRecordingClock.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::apiclient;
using ostrel::platform::cli::apiclient::PageSpliterator;

struct RolePage {
    std::optional<std::int32_t> total;
    std::optional<std::string> pageToken;
    std::optional<std::int32_t> count;
    std::optional<std::vector<std::string>> data;
};
BOOST_DESCRIBE_STRUCT(RolePage, (), (total, pageToken, count, data))

struct NoTotalPage {
    std::optional<std::string> pageToken;
    std::optional<std::vector<std::string>> items;
};
BOOST_DESCRIBE_STRUCT(NoTotalPage, (), (pageToken, items))

const Operation<RolePage> getRoles{{"RolesApi", "getRoles", {"Map"}, "GET", "/roles", {}}};

struct PageSpliteratorTest : ::testing::Test {
    support::FakePlatform platform;
    RestClient client() {
        ApiClientHelper::Services services;
        services.connection = [](const base::http::ClientSettings& settings) {
            return std::make_shared<base::http::HttpConnection>(settings);
        };
        services.clock = std::make_shared<qev::test::SleepRecordingClock>();
        return ApiClientHelper(platform.url(), std::make_shared<AuthorizationTokenInterceptor>("t"),
                               std::make_shared<UserAgentInterceptor>("ua"), std::nullopt, services)
            .buildClient({}, LogLevel::OFF);
    }
    // Pages by the token they answer: "" is the first request (no token).
    void serve(const std::map<std::string, std::string>& pages) {
        platform.on("GET", "/roles", [pages](const support::RecordedRequest& request) {
            auto found = pages.find(request.query);
            return found == pages.end() ? support::Reply::json("{}", 404) : support::Reply::json(found->second);
        });
    }
};

TEST_F(PageSpliteratorTest, WalksLazilyToThePageWithoutToken) {
    serve({{"", R"({"total":250,"pageToken":"a b+/=","data":["r1","r2"]})"},
           {"pageToken=a%20b%2B%2F%3D", R"({"total":250,"pageToken":"t2","data":[]})"},
           {"pageToken=t2", R"({"total":250,"data":["r3"]})"}});
    auto rest = client();
    auto pages = PageSpliterator<RolePage>::from([&](const std::map<std::string, std::string>& query) {
        return rest.call(getRoles, RestArgs().encodedQueries(query));
    });
    EXPECT_EQ(pages.estimateSize(), std::numeric_limits<std::int64_t>::max());
    auto items = std::move(pages).flatMapItems<std::string>([](const RolePage& page) { return page.data; });
    std::vector<std::string> seen;
    ASSERT_TRUE(items.tryAdvance([&](const std::string& item) { seen.push_back(item); }));
    EXPECT_EQ(platform.requests().size(), 1u);  // one page fetched for the first item
    EXPECT_EQ(platform.requests().at(0).query, "");
    EXPECT_EQ(items.estimateSize(), 250);
    for (const auto& item : items.toList()) seen.push_back(item);
    EXPECT_EQ(seen, (std::vector<std::string>{"r1", "r2", "r3"}));
    EXPECT_EQ(platform.requests().size(), 3u);
    EXPECT_FALSE(items.tryAdvance([](const std::string&) {}));
    EXPECT_EQ(platform.requests().size(), 3u);  // exhausted: nothing more is asked
}

TEST_F(PageSpliteratorTest, ARepeatedTokenEndsTheWalk) {
    serve({{"", R"({"pageToken":"same","data":["a"]})"}, {"pageToken=same", R"({"pageToken":"same","data":["b"]})"}});
    auto rest = client();
    auto items = PageSpliterator<RolePage>::from([&](const std::map<std::string, std::string>& query) {
                     return rest.call(getRoles, RestArgs().encodedQueries(query));
                 }).flatMapItems<std::string>([](const RolePage& page) { return page.data; });
    EXPECT_EQ(items.toList(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(platform.requests().size(), 2u);
}

TEST_F(PageSpliteratorTest, SizeEstimatesAndPagesWithoutTotal) {
    int calls = 0;
    auto noTotal = PageSpliterator<NoTotalPage>::from([&](const std::map<std::string, std::string>&) {
        ++calls;
        return std::optional<NoTotalPage>(NoTotalPage{std::nullopt, std::vector<std::string>{"x"}});
    });
    EXPECT_EQ(noTotal.toList().size(), 1u);
    EXPECT_EQ(noTotal.estimateSize(), std::numeric_limits<std::int64_t>::max());
    for (const auto& [pageTotal, estimate] : std::vector<std::pair<int, std::int64_t>>{{250, 3}, {100, 2}, {0, 1}}) {
        const int total = pageTotal;
        auto pages = PageSpliterator<RolePage>::from([total](const std::map<std::string, std::string>&) {
            return std::optional<RolePage>(RolePage{total, std::nullopt, 0, std::nullopt});
        });
        pages.toList();
        EXPECT_EQ(pages.estimateSize(), estimate);
    }
    // No page at all ends the walk at once.
    auto none = PageSpliterator<RolePage>::from(
        [](const std::map<std::string, std::string>&) { return std::optional<RolePage>(); });
    EXPECT_TRUE(none.toList().empty());
}

TEST_F(PageSpliteratorTest, AFailedFetchLeavesThePageToAskAgain) {
    int calls = 0;
    auto pages = PageSpliterator<RolePage>::from([&](const std::map<std::string, std::string>& query) {
        if (++calls == 2) throw std::runtime_error("Service returned error 500");
        EXPECT_EQ(query.count("pageToken"), calls == 1 ? 0u : 1u);
        return std::optional<RolePage>(RolePage{
            std::nullopt, calls == 1 ? std::optional<std::string>("n") : std::nullopt, std::nullopt, std::nullopt});
    });
    EXPECT_TRUE(pages.tryAdvance([](const RolePage&) {}));
    EXPECT_THROW(pages.tryAdvance([](const RolePage&) {}), std::runtime_error);
    EXPECT_TRUE(pages.tryAdvance([](const RolePage&) {}));
    EXPECT_FALSE(pages.tryAdvance([](const RolePage&) {}));
}

}  // namespace
