/*
 * Checks the pieces from which a client request is made, without a server: joining base URL, path
 * and query, tagging with ids, cutting byte ranges, and turning a response status into an
 * exception. A template carries an id of its own, from which the id of each single request is
 * derived, while the operation id travels as the idempotency key. The response tests start from a
 * hand-made HttpResponse and look at the exception type and message that come out of the returned
 * future.
 */
#include <gtest/gtest.h>

#include <regex>

#include "PipelineFixture.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/utils/ShortUUID.h"

namespace ostrel::platform::data::client::testing {
namespace {

TEST(EndpointTest, QueryAndHeaders) {
    TestRest r;
    // A key with several values is repeated in the query, a key with an empty list disappears, and
    // a space is written as %20.
    r.q = {{"a", {"1", "2"}}, {"none", {}}, {"b", {"x y"}}};
    r.h = {{"X-One", "1"}};
    auto req = r.asHttpRequest("https://api.test/query/v1");
    EXPECT_EQ(req.uri, "https://api.test/query/v1/things?a=1&a=2&b=x%20y");
    ASSERT_EQ(req.headers.entries().size(), 2u);
    // Accept comes first although it was not set in r.h.
    EXPECT_EQ(req.headers.entries()[0].name, "Accept");
    EXPECT_EQ(req.headers.entries()[1].name, "X-One");
    // With no parameters the URI ends at the path, without a trailing question mark.
    r.q = {};
    EXPECT_EQ(r.asHttpRequest("https://api.test/v1").uri, "https://api.test/v1/things");
    EXPECT_THROW(r.asHttpRequest("not a uri with spaces"), std::invalid_argument);

    // An absent value drops its key and a later value replaces an earlier one, so a=x, b=none, a=y
    // leaves only a=y.
    auto map = RestEndpoint::createParamMap({{"a", "x"}, {"b", std::nullopt}, {"a", "y"}});
    EXPECT_EQ(map, (QueryMap{{"a", {"y"}}}));
}

// A plain path behind a base URL is joined without a parse; every other join is parsed, and a join that is no URI
// fails, whatever base the thread saw before.
TEST(EndpointTest, JoinedUrisAreTheSameWithAndWithoutTheParse) {
    struct Case {
        std::string base;
        std::string path;
        std::optional<std::string> uri;  // none: Illegal URI
    } cases[] = {
        {"https://api.test/v1", "/things/a%2Fb:c@d", "https://api.test/v1/things/a%2Fb:c@d"},
        {"https://api.test/v1", "", "https://api.test/v1"},
        {"https://api.test:8443", "/x", "https://api.test:8443/x"},
        {"https://api.test/v1", "/a?old=1", "https://api.test/v1/a"},
        {"https://api.test/v1", "/a%zz", std::nullopt},
        {"https://api.test/v1", "/a b", std::nullopt},
        {"https://api.test:1", "23/x", "https://api.test:123/x"},
        {"https://api.test:1", "x", "https://api.test:1x"},
        {"https://api.test/v1?k=1", "/x", "https://api.test/v1"},
        {"mailto:a", "/x", "mailto:a/x"},
    };
    for (const auto& c : cases) {
        TestRest r;
        r.p = c.path;
        if (c.uri) {
            EXPECT_EQ(r.asHttpRequest(c.base).uri, *c.uri) << c.base << " + " << c.path;
        } else {
            EXPECT_THROW(r.asHttpRequest(c.base), std::invalid_argument) << c.base << " + " << c.path;
        }
    }
}

// The request id changes with every call, while the template id in front of it stays the same.
TEST(EndpointTest, RequestIdsAndIdempotencyKey) {
    TemplateId id;
    EXPECT_EQ(id.id().size(), 6u);
    EXPECT_TRUE(std::regex_match(id.id(), std::regex("[A-Za-z0-9]{6}")));
    EXPECT_TRUE(std::regex_match(id.operationId(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    auto r1 = id.requestId();
    auto r2 = id.requestId();
    EXPECT_NE(r1, r2);
    // 43 characters are the 6 of the template id, a dash and 36 more, the length of a UUID in text
    // form.
    EXPECT_EQ(r1.size(), 43u);
    EXPECT_EQ(r1.rfind(id.id() + "-", 0), 0u);

    struct Case {
        std::string uri;
        std::string expected;
    } cases[] = {{"http://h/p", "http://h/p?dscid=R"}, {"http://h/p?a=1", "http://h/p?a=1&dscid=R"}};
    // The id is joined with "?" when the URI has no query yet and with "&" otherwise. The
    // idempotency header is added behind the existing ones, which is why the last entry is
    // examined.
    for (const auto& c : cases) {
        HttpRequest req;
        req.uri = c.uri;
        auto tagged = RequestResponseHandler::appendRequestId(req, "R", "OP");
        EXPECT_EQ(tagged.uri, c.expected);
        EXPECT_EQ(tagged.headers.entries().back().name, "X-Idempotency-Key");
        EXPECT_EQ(tagged.headers.entries().back().value, "OP");
    }
}

// Equal resource and record are not enough: a and b each get their own template id and so differ.
// Passing a's id to c makes the two equal.
TEST(EndpointTest, TemplatesCompareTheirIdentity) {
    auto record = std::make_shared<TestRest>();
    auto z = zri::ZRI::fromString("zri:ostrel:data:::demo");
    RequestTemplate a(z, record), b(z, record);
    EXPECT_FALSE(a == b);
    RequestTemplate c(z, record, std::nullopt, a.templateId);
    EXPECT_TRUE(a == c);
    EXPECT_EQ(a.toString(),
              "RequestTemplate(Some(zri:ostrel:data:::demo),TestRest(GET,/things),None," + a.templateId->id() + ")");
    RequestTemplate d(record);
    d.byteRange = model::ByteRange(model::Offset(5));
    EXPECT_EQ(d.toString(), "RequestTemplate(None,TestRest(GET,/things),Some(Offset(5))," + d.templateId->id() + ")");
}

TEST(EndpointTest, ShortIds) {
    // The ids vary from call to call, so a hundred are sampled to check the alphabet and length.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(std::regex_match(ShortUUID::next(), std::regex("[A-Za-z0-9]{6}")));
}

// Range bounds are inclusive. Dropping 100 bytes from 0-99 leaves nothing, hence no range, while
// dropping 99 leaves the single byte 99-99. An open range only moves its start: 500 plus 200 gives
// 700.
TEST(ClientByteRangeTest, DropBytes) {
    using model::ByteRange;
    struct Case {
        ByteRange range;
        std::int64_t n;
        std::optional<ByteRange> expected;
    } cases[] = {
        {ByteRange(), 400, ByteRange(model::Offset(400))},
        {ByteRange(model::Offset(500)), 200, ByteRange(model::Offset(700))},
        {ByteRange(model::Range(0, 99)), 100, std::nullopt},
        {ByteRange(model::Range(0, 99)), 99, ByteRange(model::Range(99, 99))},
    };
    for (const auto& c : cases) EXPECT_EQ(c.range.dropBytes(c.n), c.expected) << c.range.toString();
    EXPECT_EQ(ByteRange(model::Range(100, 199)).headerValue(), "bytes=100-199");
    EXPECT_EQ(ByteRange(model::Offset(7)).headerValue(), "bytes=7-");
    // The full range needs no Range header, so there is no value at all.
    EXPECT_EQ(ByteRange().headerValue(), std::nullopt);
    EXPECT_THROW(model::Offset(-1), std::invalid_argument);
    EXPECT_THROW(model::Range(5, 4), std::invalid_argument);
}

TEST(HttpUtilsTest, StatusRulesAndResponseFailures) {
    // Being a 5xx status is not enough to be retried: 501 and 505 are excluded below, while 0,
    // 408, 429 and 499 count as retriable.
    for (int s : {0, 408, 429, 499, 500, 502, 503, 504}) EXPECT_TRUE(HttpUtils::isRetriable(s)) << s;
    for (int s : {200, 301, 400, 404, 501, 505}) EXPECT_FALSE(HttpUtils::isRetriable(s)) << s;
    EXPECT_EQ(statusText(0), "0 Internal Server Error");
    EXPECT_EQ(statusText(499), "499 Internal Nginx Server Error");

    struct Case {
        int status;
        std::string body;
        bool retriable;
    } cases[] = {{503, "busy", true}, {400, "bad", false}, {501, "", false}};
    for (const auto& c : cases) {
        HttpResponse r;
        r.status = c.status;
        r.entity.body = ResponseBody::strict(base::runtime::toChunk(c.body));
        auto f = HttpResponseOps::asDataClientException(r, "Listing failed", base::runtime::InlineExecutor::instance());
        try {
            // The exception is raised by get() as the future's failure, not returned as a value.
            // Its type follows the status, and both types carry the same message layout, even for
            // an empty body.
            f.get();
            ADD_FAILURE();
        } catch (const DataClientRetriableException& e) {
            EXPECT_TRUE(c.retriable);
            EXPECT_EQ(*e.message(), "Listing failed. Status Code: " + statusText(c.status) + ", Body: " + c.body);
        } catch (const DataClientNonRetriableException& e) {
            EXPECT_FALSE(c.retriable);
            EXPECT_EQ(*e.message(), "Listing failed. Status Code: " + statusText(c.status) + ", Body: " + c.body);
        }
    }
    HttpResponse nf;
    nf.status = 404;
    nf.entity.body = ResponseBody::strict(base::runtime::toChunk("no blob"));
    try {
        // With no message given, the response body becomes the message. The overload below takes a
        // text that replaces the body.
        HttpResponseOps::asNotFoundException(nf, base::runtime::InlineExecutor::instance()).get();
    } catch (const NotFoundException& e) {
        EXPECT_EQ(*e.message(), "no blob");
    }
    try {
        HttpResponseOps::asNotFoundException(nf, std::string("Blob x not found"),
                                             base::runtime::InlineExecutor::instance())
            .get();
    } catch (const NotFoundException& e) {
        EXPECT_EQ(*e.message(), "Blob x not found");
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
