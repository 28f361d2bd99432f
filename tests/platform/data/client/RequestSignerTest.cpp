/*
 * Checks that signing adds the billing tag to the query and the bearer token as the last header,
 * and that the token's future decides whether, when and where signing completes. A signer is built
 * from a token provider, an optional tag and an execution context. GivenTokenProvider hands out a
 * future the test controls, so a token can fail or arrive late.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/data/client/settings/DefaultHttpRequestSigner.h"

namespace ostrel::platform::data::client {
namespace {

using namespace std::chrono_literals;
using base::runtime::Runtime;
using base::runtime::RuntimeOptions;

// A provider whose token is whatever the test says.
class GivenTokenProvider final : public OstrelTokenProvider {
public:
    explicit GivenTokenProvider(Future<OstrelToken> token) : token_(std::move(token)) {}
    Future<OstrelToken> retrieveToken() const override { return token_; }

private:
    Future<OstrelToken> token_;
};

struct RequestSignerTest : ::testing::Test {
    Runtime runtime{RuntimeOptions{"qev", nullptr, 2}};
    // Built from the runtime, which therefore has to be declared first.
    ClientExecutionContext ctx = ClientExecutionContext::apply(runtime);
    std::shared_ptr<OstrelTokenProvider> provider =
        std::make_shared<FixedOstrelTokenProvider>(OstrelTokenRequestSignerSettings{"tok"});

    static HttpRequest request(const std::string& uri) {
        HttpRequest r;
        r.uri = uri;
        r.headers.add("Accept", "application/json");
        return r;
    }
};

// The separator depends only on whether the URI already has a question mark: "?" without one, "&"
// with one, even when nothing follows it, hence "?&billingTag=tag". The tag is form-encoded, so a
// space becomes + and ~ becomes %7E. Without a tag the URI stays as it was.
TEST_F(RequestSignerTest, AddsTheBillingTagFirstAndTheBearerTokenLast) {
    struct Case {
        std::optional<std::string> tag;
        const char *uri, *signedUri;
    } cases[] = {
        {std::nullopt, "https://svc/a?x=1", "https://svc/a?x=1"},
        {"tag", "https://svc/a", "https://svc/a?billingTag=tag"},
        {"tag", "https://svc/a?dscid=1", "https://svc/a?dscid=1&billingTag=tag"},
        {"tag", "https://svc/a?", "https://svc/a?&billingTag=tag"},
        {"a b&c~", "https://svc/a", "https://svc/a?billingTag=a+b%26c%7E"},
    };
    for (auto& c : cases) {
        std::optional<BillingTag> tag;
        if (c.tag) tag = BillingTag{*c.tag};
        DefaultHttpRequestSigner signer(provider, tag, ctx);
        auto signedRequest = signer.sign(request(c.uri)).get(1h);
        EXPECT_EQ(signedRequest.uri, c.signedUri);
        // Fatal on a mismatch, because the entries are indexed right below.
        ASSERT_EQ(signedRequest.headers.entries().size(), 2u);
        EXPECT_EQ(signedRequest.headers.entries()[0].name, "Accept");
        EXPECT_EQ(signedRequest.headers.entries()[1].name, "Authorization");
        EXPECT_EQ(signedRequest.headers.entries()[1].value, "Bearer tok");
    }
    // An empty parameter list is refused, not treated as nothing to add.
    EXPECT_THROW(DefaultHttpRequestSigner::appendQueryParams(request("https://svc/a"), {}), std::invalid_argument);
}

// The provider's exception reaches the caller with its type and message unchanged.
TEST_F(RequestSignerTest, AFailedTokenFailsTheSigning) {
    auto failing = std::make_shared<GivenTokenProvider>(
        Future<OstrelToken>::failedWith(std::runtime_error("could not fetch RunAsId token")));
    DefaultHttpRequestSigner signer(failing, std::nullopt, ctx);
    try {
        signer.sign(request("https://svc/a")).get(1h);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "could not fetch RunAsId token");
    }
}

TEST_F(RequestSignerTest, ATokenAtHandSignsAtOnceAndALateOneSignsOnTheDefaultExecutor) {
    DefaultHttpRequestSigner atHand(provider, std::nullopt, ctx);
    auto signedNow = atHand.sign(request("https://svc/a"));
    // With the token ready, the result is complete when sign() returns, with no executor to wait
    // for.
    EXPECT_TRUE(signedNow.isReady());
    EXPECT_EQ(signedNow.get().headers.get("Authorization"), "Bearer tok");

    auto token = std::make_shared<base::runtime::Promise<OstrelToken>>();
    DefaultHttpRequestSigner late(std::make_shared<GivenTokenProvider>(token->future()), std::nullopt, ctx);
    auto signedLater = late.sign(request("https://svc/a"));
    // Attached while signing is still pending, so that the id it returns comes from the completion
    // and not from attaching it.
    auto thread = signedLater.map([](const HttpRequest&) { return std::this_thread::get_id(); });
    EXPECT_FALSE(signedLater.isReady());
    token->setValue(OstrelToken{"late"});
    EXPECT_EQ(signedLater.get(1h).headers.get("Authorization"), "Bearer late");
    EXPECT_NE(thread.get(1h), std::this_thread::get_id());  // not on the thread that brought the token
}

}  // namespace
}  // namespace ostrel::platform::data::client
