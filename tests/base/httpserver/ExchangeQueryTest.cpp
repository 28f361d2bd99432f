// The query accessor of the server's exchange, which every local servlet reads its query parameters through.

#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

#include "base/httpserver/Router.h"

namespace {

using base::httpserver::Exchange;

struct Asked {
    std::optional<std::string> first;
    std::vector<std::string> all;
};

Asked ask(const std::string& target, const std::string& name) {
    httplib::Request request;
    request.target = target;
    httplib::Response response;
    const Exchange exchange(request, response, nullptr);
    return {exchange.query(name), exchange.queryValues(name)};
}

TEST(ExchangeQueryTest, APairSplitsAtItsFirstEqualsSignAndValuesAreDecoded) {
    struct Case {
        std::string target, name;
        std::optional<std::string> first;
        std::vector<std::string> all;
    } cases[] = {
        {"/i?query=name==x", "query", "name==x", {"name==x"}},
        {"/i?query=a%3Db&part=1", "query", "a=b", {"a=b"}},
        {"/i?q=a+b%2Bc", "q", "a b+c", {"a b+c"}},
        {"/i?partition=1&other=x&partition=2", "partition", "1", {"1", "2"}},
        {"/i?flag&x=1", "flag", "", {""}},
        {"/i?flag=", "flag", "", {""}},
        {"/i?a%20b=v", "a b", "v", {"v"}},
        {"/i?x=%zz", "x", "%zz", {"%zz"}},
        {"/i?&&x=1&", "x", "1", {"1"}},
        {"/i?xy=1", "x", std::nullopt, {}},
        {"/i", "x", std::nullopt, {}},
        {"/i?", "x", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const auto asked = ask(c.target, c.name);
        EXPECT_EQ(asked.first, c.first) << c.target;
        EXPECT_EQ(asked.all, c.all) << c.target;
    }
}

}  // namespace
