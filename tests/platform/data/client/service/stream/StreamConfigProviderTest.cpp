// The stream configuration providers: the choice by "stream.service.implementation", the embedded provider's reading
// of "stream.service" and its failures, the broker address and the direct Kafka component's absence.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../pipeline/PipelineFixture.h"
#include "base/config/Config.h"
#include "platform/data/client/service/stream/DefaultStreamConfigProvider.h"
#include "platform/data/client/service/stream/DirectKafka.h"
#include "platform/data/client/service/stream/EmbeddedStreamConfigProvider.h"
#include "platform/data/client/service/stream/KafkaEndpoint.h"

namespace ostrel::platform::data::client::service::stream {
namespace {

using base::config::Config;
using base::config::ConfigException;

const std::string kSection = R"(stream.service { clientId = "c1", groupPrefix = "g-", endpoint = "broker1:9092" })";

Config config(const std::string& text) {
    return Config::parseString(text).resolve();
}

struct StreamConfigProviderTest : testing::PipelineFixture {
    std::shared_ptr<HttpHandler> streamHandler() {
        return std::shared_ptr<HttpHandler>(handler.get(), [](HttpHandler*) {});
    }
    std::shared_ptr<StreamConfigProvider> choose(const std::string& text) {
        return streamConfigProvider(config(text), streamHandler(), ctx, logs.logger);
    }
};

TEST_F(StreamConfigProviderTest, OnlyTheExactWordEmbeddedChoosesTheEmbeddedProvider) {
    struct Case {
        std::string implementation;  // empty: the key is missing
        bool embedded;
    } cases[] = {
        {"\"embedded\"", true}, {"\"Embedded\"", false}, {"", false}, {"\"default\"", false}, {"\"embedded \"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.implementation);
        const std::string key =
            c.implementation.empty() ? "" : "stream.service.implementation = " + c.implementation + "\n";
        const auto provider = choose(key + kSection);
        if (c.embedded) {
            const auto* embedded = dynamic_cast<const EmbeddedStreamConfigProvider*>(provider.get());
            ASSERT_NE(embedded, nullptr);
            EXPECT_EQ(embedded->clientExecutionContext(), ctx);
        } else {
            const auto* fallback = dynamic_cast<const DefaultStreamConfigProvider*>(provider.get());
            ASSERT_NE(fallback, nullptr);
            EXPECT_EQ(fallback->requestResponseHandler().get(), handler.get());
            EXPECT_EQ(fallback->clientExecutionContext(), ctx);
        }
    }
}

TEST_F(StreamConfigProviderTest, WithoutTheImplementationKeyNothingIsRead) {
    // No section at all, and a section whose reading would fail.
    for (const std::string& text : {std::string("stream.connector.consumer = \"http-connector\""),
                                    std::string(R"(stream.service { endpoint = "h" })")}) {
        SCOPED_TRACE(text);
        std::shared_ptr<StreamConfigProvider> provider;
        ASSERT_NO_THROW(provider = choose(text));
        EXPECT_NE(dynamic_cast<const DefaultStreamConfigProvider*>(provider.get()), nullptr);
    }
    EXPECT_FALSE(logs.has("running embedded stream service"));
}

TEST_F(StreamConfigProviderTest, TheEmbeddedProviderReadsItsSectionAndLogs) {
    const Config dataClient = config(kSection);
    const EmbeddedStreamConfigProvider provider(dataClient, ctx, logs.logger);
    EXPECT_EQ(provider.clientId(), "c1");
    EXPECT_EQ(provider.groupPrefix(), "g-");
    EXPECT_EQ(provider.endpoints(), (std::vector<KafkaEndpoint>{{"broker1", 9092}}));
    EXPECT_EQ(provider.config().getString("endpoint"), "broker1:9092");
    EXPECT_TRUE(logs.has("info running embedded stream service"));
}

TEST_F(StreamConfigProviderTest, TheEndpointSplitsIntoHostAndPort) {
    struct Case {
        std::string text;
        std::optional<KafkaEndpoint> endpoint;  // none: a match failure
        bool numberFormat = false;              // a number-format failure
    } cases[] = {
        {"broker1:9092", KafkaEndpoint{"broker1", 9092}},
        {":9092", KafkaEndpoint{"", 9092}},
        {"h:1:", KafkaEndpoint{"h", 1}},
        {"h:1::", KafkaEndpoint{"h", 1}},
        {"h:+9092", KafkaEndpoint{"h", 9092}},
        {"h:-1", KafkaEndpoint{"h", -1}},
        {"h:2147483647", KafkaEndpoint{"h", 2147483647}},
        {"h:-2147483648", KafkaEndpoint{"h", -2147483647 - 1}},
        {"h", std::nullopt},
        {"h:", std::nullopt},
        {"h:1:2", std::nullopt},
        {"", std::nullopt},
        {"::", std::nullopt},
        {"h: 1", std::nullopt, true},
        {"h:90a", std::nullopt, true},
        {"h:port", std::nullopt, true},
        {"h:+", std::nullopt, true},
        {"h:-", std::nullopt, true},
        {"h:1.0", std::nullopt, true},
        {"h:2147483648", std::nullopt, true},
        {"h:-2147483649", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.endpoint) {
            EXPECT_EQ(EmbeddedStreamConfigProvider::parseEndpoint(c.text), *c.endpoint);
        } else if (c.numberFormat) {
            EXPECT_THROW(EmbeddedStreamConfigProvider::parseEndpoint(c.text), NumberFormatException);
        } else {
            EXPECT_THROW(EmbeddedStreamConfigProvider::parseEndpoint(c.text), EndpointMatchException);
        }
    }
    try {
        EmbeddedStreamConfigProvider::parseEndpoint("h:1:2");
        ADD_FAILURE() << "no failure";
    } catch (const EndpointMatchException& e) {
        EXPECT_EQ(e.pieces(), (std::vector<std::string>{"h", "1", "2"}));
    }
}

TEST_F(StreamConfigProviderTest, BuildingTheEmbeddedProviderFailsOnAMissingOrBadSetting) {
    struct Case {
        std::string section;
        std::string failure;  // "config", "match" or "number"
    } cases[] = {
        {"", "config"},
        {"stream.service = 3", "config"},
        {R"(stream.service { groupPrefix = "g", endpoint = "h:1" })", "config"},
        {R"(stream.service { clientId = "c", endpoint = "h:1" })", "config"},
        {R"(stream.service { clientId = "c", groupPrefix = "g" })", "config"},
        {R"(stream.service { clientId = [1], groupPrefix = "g", endpoint = "h:1" })", "config"},
        {R"(stream.service { clientId = "c", groupPrefix = "g", endpoint = { a = 1 } })", "config"},
        {R"(stream.service { clientId = "c", groupPrefix = "g", endpoint = "h" })", "match"},
        {R"(stream.service { clientId = "c", groupPrefix = "g", endpoint = "h:x" })", "number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const auto build = [&] { (void)EmbeddedStreamConfigProvider(config(c.section), ctx, logs.logger); };
        if (c.failure == "config") {
            EXPECT_THROW(build(), ConfigException);
        } else if (c.failure == "match") {
            EXPECT_THROW(build(), EndpointMatchException);
        } else {
            EXPECT_THROW(build(), NumberFormatException);
        }
    }
    // Chosen by the key (which lies inside the section) with the section's own keys missing.
    EXPECT_THROW(choose("stream.service.implementation = embedded"), ConfigException);
    EXPECT_FALSE(logs.has("running embedded stream service"));
}

TEST_F(StreamConfigProviderTest, TheEndpointPrintsAsHostColonPort) {
    EXPECT_EQ((KafkaEndpoint{"broker1", 9092}.toString()), "broker1:9092");
    EXPECT_EQ((KafkaEndpoint{"", -1}.toString()), ":-1");
    EXPECT_EQ((KafkaEndpoint{"h", 1}), (KafkaEndpoint{"h", 1}));
    EXPECT_NE((KafkaEndpoint{"h", 1}), (KafkaEndpoint{"h", 2}));
    EXPECT_NE((KafkaEndpoint{"h", 1}), (KafkaEndpoint{"g", 1}));
}

TEST_F(StreamConfigProviderTest, SettingsAndDirectKafkaAreUnsupported) {
    const auto zri = zri::ZRI::fromString("zri:ostrel:data:::demo");
    for (const std::string& text : {std::string(""), "stream.service.implementation = embedded\n" + kSection}) {
        SCOPED_TRACE(text);
        const auto provider = choose(text);
        EXPECT_THROW(std::rethrow_exception(failureOf(provider->getKafkaSettings(zri, "l1", settings()))),
                     UnsupportedOperationException);
        EXPECT_THROW(std::rethrow_exception(failureOf(provider->getKafkaNotificationSettings(zri, settings()))),
                     UnsupportedOperationException);
    }
    const auto provider = choose("");
    for (const std::string& text : {std::string(""), std::string("stream.kafka.implementation = my.Kafka")}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(directKafka(config(text), provider, RetryPolicyType::NormalRetryType, ctx),
                     UnsupportedOperationException);
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::stream
