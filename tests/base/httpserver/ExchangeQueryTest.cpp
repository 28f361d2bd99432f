// The query accessor of the server's exchange, which every local servlet reads its query parameters through, and the
// header lookups of a request.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/httpserver/Router.h"

namespace {

using base::httpserver::Exchange;

// What both accessors give for one name. An empty `first` means that the name is absent, while an
// empty string means that it is present without a value.
struct Asked {
    std::optional<std::string> first;
    std::vector<std::string> all;
};

// Only `target` is filled in, not the library's parsed parameters, so the results come from the
// raw query text. The null reader stands for a request without a body to read.
Asked ask(const std::string& target, const std::string& name) {
    httplib::Request request;
    request.target = target;
    httplib::Response response;
    const Exchange exchange(request, response, nullptr);
    return {exchange.query(name), exchange.queryValues(name)};
}

// Splitting comes before decoding: in `query=a%3Db` the first plain `=` follows `query`, and the
// value then decodes to `a=b`. Likewise `a+b%2Bc` gives `a b+c`, as `+` is a space and `%2B` a
// plus. An invalid escape such as `%zz` stays as it is, empty pairs are skipped, and names match
// whole, so `xy` does not answer for `x`.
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

namespace {

// The first header of a name, in any case, is the one the library's lookup gives, and the body length follows it.
TEST(RequestHeadersTest, TheFirstHeaderOfANameIsTheOneTheLibraryGives) {
    // `expected` without a value means that the lookup returns a null pointer.
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::string name;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{}, "Content-Length", std::nullopt},
        {{{"Content-Type", "a"}}, "Content-Length", std::nullopt},
        {{{"content-length", "12"}}, "Content-Length", "12"},
        {{{"Content-Length", "3"}, {"CONTENT-LENGTH", "4"}}, "content-length", "3"},
        {{{"X-B", "b"}, {"X-A", "a"}, {"x-a", "second"}}, "X-A", "a"},
        {{{"Host", "h"}, {"Hostname", "n"}}, "Host", "h"},
        {{{"Hos", "h"}}, "Host", std::nullopt},
    };
    for (const auto& c : cases) {
        httplib::Request request;
        // `emplace` keeps entries whose names differ only in case, so the case with lengths 3 and
        // 4 really holds two headers.
        for (const auto& [name, value] : c.headers) request.headers.emplace(name, value);
        SCOPED_TRACE(c.name + " among " + std::to_string(c.headers.size()));
        const std::string* found = base::httpserver::firstHeader(request.headers, c.name);
        EXPECT_EQ(found != nullptr, request.has_header(c.name));
        EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, c.expected);
        // The library gives an empty string for an absent header, so the values are compared only
        // when there is one.
        if (found) {
            EXPECT_EQ(*found, request.get_header_value(c.name));
        }
    }
    httplib::Request sized;
    EXPECT_EQ(base::httpserver::announcedBodyLength(sized), 0u);
    sized.headers.emplace("content-length", "42");
    EXPECT_EQ(base::httpserver::announcedBodyLength(sized), 42u);
    // Without this, the 42 would remain beside the new entry, as `emplace` does not replace.
    sized.headers.clear();
    sized.headers.emplace("Content-Length", "4x");
    // A length that is not wholly a number counts as the largest value, not as its leading 4 and
    // not as the 0 of an absent header.
    EXPECT_EQ(base::httpserver::announcedBodyLength(sized), UINT64_MAX);
}

}  // namespace
