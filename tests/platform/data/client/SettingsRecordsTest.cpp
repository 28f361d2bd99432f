/*
 * Checks the records that configure the client: API types, retry policies, blob access, consumers,
 * request signers, timeouts and proxies. Values come from parsed Config text or from builders, and
 * are compared as values, as printed text and by the exact message of a refusal, which failure()
 * extracts. Messages and printed forms are matched literally, so rewording one means changing its
 * row here too. Several tests also check that secrets are masked when a record is printed.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "base/config/Config.h"
#include "platform/data/client/BuildInfo.h"
#include "platform/data/client/auth/RequestSignerSettings.h"
#include "platform/data/client/model/ApiType.h"
#include "platform/data/client/model/RetryPolicyType.h"
#include "platform/data/client/settings/BlobAccessType.h"
#include "platform/data/client/settings/ConsumerSettings.h"
#include "platform/data/client/settings/Settings.h"
#include "platform/data/client/utils/ConfigOps.h"

namespace ostrel::platform::data::client {
namespace {

using base::config::Config;

// Runs f and returns the message of the exception it throws. A normal return gives "no failure",
// so an expected refusal that does not happen shows up as a text mismatch.
template <class F>
std::string failure(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

TEST(ApiTypeTest, NamesVersionsAndScope) {
    struct Case {
        const ApiType& type;
        const char *name, *api, *version;
        bool platform;
    } cases[] = {
        {ApiType::ArtifactApiType, "ArtifactApiType", "artifact", "v1", true},
        {ApiType::BlobstoreDataApiType, "BlobstoreDataApiType", "blob", "v1", false},
        {ApiType::BlobstoreV2ApiType, "BlobstoreV2ApiType", "blob", "v2", false},
        {ApiType::BlobstoreVolatileApiType, "BlobstoreVolatileApiType", "volatile-blob", "v1", false},
        {ApiType::ConfigApiType, "ConfigApiType", "config", "v1", true},
        {ApiType::IndexApiType, "IndexApiType", "index", "v1", false},
        {ApiType::IngestApiType, "IngestApiType", "ingest", "v1", false},
        {ApiType::InteractiveMapApiType, "InteractiveMapApiType", "interactive", "v1", false},
        {ApiType::MetadataApiType, "MetadataApiType", "metadata", "v1", false},
        {ApiType::PublishApiType, "PublishApiType", "publish", "v2", false},
        {ApiType::QueryApiType, "QueryApiType", "query", "v1", false},
        {ApiType::StreamApiType, "StreamApiType", "stream", "v2", false},
    };
    std::set<std::pair<std::string, std::string>> identities;
    for (auto& c : cases) {
        EXPECT_EQ(c.type.toString(), c.name);
        EXPECT_EQ(c.type.api(), c.api) << c.name;
        EXPECT_EQ(c.type.version(), c.version) << c.name;
        EXPECT_EQ(c.type.isPlatformService(), c.platform) << c.name;
        // A repeated pair would be absorbed by the set and leave its size below the number of
        // rows.
        identities.insert({c.api, c.version});
    }
    EXPECT_EQ(identities.size(), 12u);  // the pair, not the name, identifies an API
    // Ties the table to the list of types: a type added to values() without a row here breaks this
    // count.
    EXPECT_EQ(ApiType::values().size(), 12u);
    EXPECT_FALSE(ApiType::BlobstoreDataApiType == ApiType::BlobstoreV2ApiType);
}

// The limits are compared as text, which pins the unit as well as the length: "60 seconds" would
// not match "1 minute", although both are equally long.
TEST(RetryPolicyTypeTest, LabelsSelectTheirLimits) {
    struct Case {
        const char* label;
        const RetryPolicyType& type;
        const char *perRequest, *deadline, *maxWait;
    } cases[] = {
        {"fail-fast", RetryPolicyType::FailFastRetryType, "5 seconds", "35 seconds", "10 seconds"},
        {"normal-pace", RetryPolicyType::NormalRetryType, "131 seconds", "195 seconds", "60 seconds"},
        {"best-effort", RetryPolicyType::BestEffortRetryType, "5 minutes", "61 minutes", "60 seconds"},
    };
    for (auto& c : cases) {
        // Bound by reference because the address is compared next: fromConfig() must return the
        // shared instance itself, and a copy would have another address.
        auto& t =
            RetryPolicyType::fromConfig(Config::parseString(std::string("retry-policy.type = ") + c.label).resolve());
        EXPECT_EQ(&t, &c.type);
        EXPECT_EQ(RetryPolicyType::perRequestTimeout(t).toString(), c.perRequest);
        EXPECT_EQ(RetryPolicyType::retriesDeadline(t).toString(), c.deadline);
        EXPECT_EQ(RetryPolicyType::maxWaitingTimeBetweenRetries(t).toString(), c.maxWait);
    }
    EXPECT_EQ(RetryPolicyType::NormalRetryType.toString(), "NormalRetryType");
    // Labels match exactly: a capital, an underscore, a leading space and an empty label are each
    // refused, and the message quotes the label as given.
    for (std::string bad : {"Fail-Fast", "normal_pace", " best-effort", ""}) {
        EXPECT_EQ(failure([&] { RetryPolicyType::fromLabel(bad); }),
                  "Unknown retry policy type '" + bad +
                      "'. Only fail-fast, normal-pace and best-effort are acceptable values");
    }
    // A missing key is an error here; no policy is assumed in its place.
    EXPECT_THROW(RetryPolicyType::fromConfig(Config()), base::config::ConfigException);
}

// A type has two spellings: the hyphenated label in the configuration and the camel-case form in a
// query. The query form is refused as a label. Unlike the retry policy, a missing key gives an
// empty result and no exception.
TEST(BlobAccessTypeTest, LabelsQueryFormsAndAbsence) {
    auto read = [](const std::string& text) { return BlobAccessType::fromConfig(Config::parseString(text).resolve()); };
    EXPECT_EQ(*read("blobstore.blob-access.type = inline-access"), &BlobAccessType::InlineAccess);
    EXPECT_EQ((*read("blobstore.blob-access.type = storage-layer-access"))->asQueryParam(), "storageLayerAccess");
    EXPECT_EQ(BlobAccessType::InlineAccess.asQueryParam(), "inlineAccess");
    EXPECT_FALSE(read("other = 1"));
    for (std::string bad : {"inlineAccess", "Inline-Access"}) {
        EXPECT_EQ(failure([&] { read("blobstore.blob-access.type = " + bad); }),
                  "Unknown blobstore access type '" + bad +
                      "'. Only inline-access and storage-layer-access are acceptable values");
    }
}

TEST(ConsumerSettingsTest, BuilderDefaultsIdsAndValidation) {
    // The shape of a random (version 4) UUID: the third group starts with 4 and the fourth with 8,
    // 9, a or b.
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    ConsumerSettings::Builder b;
    b.withGroupName(std::string("group"));
    auto first = b.build();
    EXPECT_EQ(first.offset(), Offset::EarliestOffset);
    EXPECT_TRUE(std::regex_match(first.consumerId(), uuid)) << first.consumerId();
    // The generated id belongs to the builder, so two builds from one builder share it, while a
    // new builder gets its own.
    EXPECT_EQ(b.build().consumerId(), first.consumerId());
    EXPECT_NE(ConsumerSettings::Builder().withGroupName(std::string("group")).build().consumerId(), first.consumerId());
    // The ids are given explicitly, since two generated ones would differ and make the records
    // unequal.
    EXPECT_EQ(ConsumerSettings(std::string("g"), Offset::LatestOffset, std::string("id")),
              ConsumerSettings(std::string("g"), Offset::LatestOffset, std::string("id")));
    EXPECT_EQ(ConsumerSettings(std::string("g"), Offset::LatestOffset, std::string("id")).toString(),
              "ConsumerSettings(g,LatestOffset,id)");
    EXPECT_EQ(first.consumerIdleInterval().toString(), "1 second");
    EXPECT_FALSE(first.metricReporterCallback());

    struct Case {
        std::optional<std::string> name;
        std::string message;
    } cases[] = {
        {std::nullopt, "requirement failed: Null groupName is not allowed"},
        {std::string(), "requirement failed: Empty groupName is not allowed"},
        {std::string(1001, 'g'),
         "requirement failed: groupName '" + std::string(1001, 'g') + "' needs to be less than 1000 characters."},
    };
    for (auto& c : cases) {
        // A refused name must leave the builder as it was: after the throw it still builds with
        // "kept". The constructor applies the same check and gives the same message, so neither
        // way around the other skips it.
        ConsumerSettings::Builder keeps;
        keeps.withGroupName(std::string("kept"));
        EXPECT_EQ(failure([&] { keeps.withGroupName(c.name); }), c.message);
        EXPECT_EQ(keeps.build().groupName(), "kept");
        EXPECT_EQ(failure([&] { ConsumerSettings(c.name, Offset::EarliestOffset); }), c.message);
    }
    EXPECT_NO_THROW(ConsumerSettings(std::string(1000, 'g'), Offset::EarliestOffset));
    // A name that was never set is reported by build() with its own message, different from that
    // for a null name passed to the setter.
    EXPECT_EQ(failure([] { ConsumerSettings::Builder().build(); }), "groupName is a required property.");

    EXPECT_TRUE(Offset::ManualOffset.isManual());
    EXPECT_FALSE(Offset::EarliestOffset.isManual());
    EXPECT_FALSE(Offset::LatestOffset.isManual());
    // Being manual and the reset position are separate properties: both of these offsets are named
    // manual, yet one resets to earliest and the other to latest.
    EXPECT_EQ(Offset::ManualOffset.autoOffsetReset(), "earliest");
    EXPECT_EQ(Offset::ManualLatestOffset.autoOffsetReset(), "latest");
}

// Follows the account settings from configuration to record to text, then through their builder,
// and ends with the variant that holds one of several signer settings.
TEST(RequestSignerSettingsTest, ReadsBuildsAndMasks) {
    auto full =
        Config::parseString("ostrel.client.id = app\nostrel.access.key.id = key\nostrel.access.key.secret = s3cr3t\n")
            .resolve();
    auto s = OstrelAccountRequestSignerSettings::fromConfig(full);
    // The token endpoint and the scope are optional: absent keys become nullopt here and None in
    // the printed form.
    EXPECT_EQ(s, (OstrelAccountRequestSignerSettings{"app", "key", "s3cr3t", std::nullopt, std::nullopt}));
    EXPECT_EQ(s.toString(), "OstrelAccountRequestSignerSettings(app,key,****,None,None)");
    // The access key id is left out, and a missing required key throws.
    EXPECT_THROW(OstrelAccountRequestSignerSettings::fromConfig(
                     Config::parseString("ostrel.client.id = app\nostrel.access.key.secret = s\n").resolve()),
                 base::config::ConfigException);

    using B = OstrelAccountRequestSignerSettings::Builder;
    EXPECT_EQ(failure([] { B().withOstrelAccessKeyId("k").withOstrelAccessKeySecret("s").build(); }),
              "ostrelClientId is a required property.");
    EXPECT_EQ(failure([] { B().withOstrelClientId("c").withOstrelAccessKeySecret("s").build(); }),
              "ostrelAccessKeyId is a required property.");
    // The cast gives the null its pointer type, so that the setter taking a pointer is called. The
    // refusal comes from the setter, before any build().
    EXPECT_EQ(failure([] { B().withOstrelTokenScope(static_cast<const std::string*>(nullptr)); }),
              "requirement failed: ostrelTokenScope cannot be null");
    // The client id is set twice on purpose: the later call wins, so the result holds "c".
    auto built = B().withOstrelClientId("x")
                     .withOstrelClientId("c")
                     .withOstrelAccessKeyId("k")
                     .withOstrelAccessKeySecret("s")
                     .withOstrelTokenEndpointUrl("https://account/oauth2/token")
                     .withOstrelTokenScope("zri:project")
                     .build();
    EXPECT_EQ(built,
              (OstrelAccountRequestSignerSettings{"c", "k", "s", "https://account/oauth2/token", "zri:project"}));

    RequestSignerSettings fixed = OstrelTokenRequestSignerSettings{"bearer-token-value"};
    // Only the absence of the token is checked, so the mask itself may change. The file variant
    // below prints its path in full.
    EXPECT_EQ(toString(fixed).find("bearer-token-value"), std::string::npos);
    RequestSignerSettings file = RefreshingOstrelTokenRequestSignerSettings{"/run/token"};
    EXPECT_EQ(toString(file), "RefreshingOstrelTokenRequestSignerSettings(/run/token)");
    // Records of different alternatives are unequal whatever they contain.
    EXPECT_FALSE(fixed == file);
}

// Separates the ways a timeout can be missing or refused, then covers the billing tag, optional
// reads and the equality of whole settings.
TEST(SettingsTest, TimeoutsBillingTagAndOptionalReads) {
    auto config = Config::parseString(R"(
        timeouts.flink.publish-api = "10 minutes"
        timeouts.flink.write-engine = abc
        billing-tag = team-7
    )")
                      .resolve();
    auto t = Timeouts::fromConfig(config, nullptr);
    EXPECT_EQ(t.flinkPublishApi, FiniteDuration::minutes(10));
    EXPECT_EQ(t.flinkPublishApi->toString(), "10 minutes");
    // Text that does not parse, here "abc", gives an empty timeout just as an absent key does; it
    // does not stop the other timeouts from being read.
    EXPECT_FALSE(t.flinkWriteEngine);
    EXPECT_FALSE(t.durableWriteVolumeOverall);
    // "infinite" is no duration text and so counts as unreadable, giving an empty result. "Inf"
    // does parse, but it has no finite form, so it throws instead of being dropped.
    EXPECT_FALSE(Timeouts::getSomeTimeout(Config::parseString("a = infinite").resolve(), "a", nullptr));
    EXPECT_THROW(Timeouts::getSomeTimeout(Config::parseString("a = Inf").resolve(), "a", nullptr),
                 std::invalid_argument);

    EXPECT_EQ(BillingTag::fromConfig(config)->toString(), "team-7");
    EXPECT_FALSE(BillingTag::fromConfig(Config()));
    EXPECT_EQ(ConfigOps::getOption(config, "billing-tag"), "team-7");
    EXPECT_FALSE(ConfigOps::getOption(config, "no.such.path"));

    Settings a, b;
    EXPECT_EQ(a, b);
    // Equal settings have to hash alike, or a hashed lookup would miss an equal key.
    EXPECT_EQ(a.hash(), b.hash());
    b.requestSignerSettings = OstrelTokenRequestSignerSettings{"tok"};
    EXPECT_FALSE(a == b);
    // The closing bracket is part of the search because a printed token would stand right before
    // it.
    EXPECT_EQ(b.toString().find("tok)"), std::string::npos);
    EXPECT_EQ(BuildInfo::toString(),
              "name: client-core, version: 1.19.95, toolchainVersion: 2.12.20, buildToolVersion: 1.9.3");
}

TEST(ProxySettingsTest, BuilderChecksHostAndPort) {
    using B = ProxySettingsBuilder;
    // A missing host and an empty one are refused with the same message.
    EXPECT_EQ(failure([] { B().withHost(std::string()); }), "Host must not be empty");
    EXPECT_EQ(failure([] { B().withHost(std::nullopt); }), "Host must not be empty");
    // The wide integer type lets -1 and 65536 reach the range check unchanged; in 16 bits they
    // would wrap to 65535 and 0, which are both valid. A missing port gets the same message.
    for (auto bad :
         {std::optional<std::int64_t>{}, std::optional<std::int64_t>{-1}, std::optional<std::int64_t>{65536}}) {
        EXPECT_EQ(failure([&] { B().withPort(bad); }), "Port must be in range 0-65535");
    }
    // Port 0 is within the range, so the host is all that build() finds missing.
    EXPECT_EQ(failure([] { B().withPort(0).build(); }), "host is a required property.");
    EXPECT_EQ(failure([] { B().withHost(std::string("h")).build(); }), "port is a required property.");
    auto p = B().withHost(std::string("proxy")).withPort(65535).withCredentials("u", "pw").build();
    EXPECT_EQ(p, (ProxySettings{"proxy", 65535, "u", "pw"}));
    // The user name is printed and the password masked; without credentials the last part is None.
    EXPECT_EQ(toString(p), "ProxySettings(proxy,65535,Some(ProxyCredentials(u,****)))");
    EXPECT_EQ(toString(ProxySettings{"proxy", 3128, std::nullopt, std::nullopt}), "ProxySettings(proxy,3128,None)");
}

}  // namespace
}  // namespace ostrel::platform::data::client
