/*
 * Checks how layer setting texts become enum or retention values, what is logged for unknown
 * texts, and which index definitions can be built. Lookup ignores case, but the reaction to an
 * unknown text depends on the type: an index type falls back to a constant, a retention keeps the
 * received text, and a redundancy throws. LogCapture objects are created before the calls they
 * observe, so that the warnings are caught.
 */
#include <gtest/gtest.h>

#include "account/AccountTestUtil.h"
#include "platform/data/client/model/LayerSettings.h"

namespace ostrel::platform::data::client::model {
namespace {

using base::text::enumText;

TEST(LayerSettingsTest, TextsMatchIgnoringCaseWithoutWarning) {
    accounttest::LogCapture log;
    EXPECT_EQ(valueOfIgnoreCase<DataRedundancy>("SINGLE-INSTANCE"), DataRedundancy::SingleInstance);
    EXPECT_EQ(valueOfIgnoreCase<DataRedundancy>("Multi-Instance"), DataRedundancy::MultiInstance);
    EXPECT_EQ(valueOfIgnoreCase<IndexType>("OSTRELTILE"), IndexType::OstrelTile);
    // "unsupported" is itself a known text and maps without a warning; an unknown text such as
    // "float" ends at the same constant but logs one.
    EXPECT_EQ(valueOfIgnoreCase<IndexType>("unsupported"), IndexType::Unsupported);
    EXPECT_EQ(valueOfIgnoreCase<Ttl>("1.YEAR"), Ttl::OneYear);
    EXPECT_EQ(valueOfIgnoreCase<Ttl>("1.5.years"), Ttl::OneAndHalfYears);
    EXPECT_EQ(valueOfIgnoreCase<ObjectStoreLayerTtl>("5.Years"), ObjectStoreLayerTtl::FiveYears);
    // The two retention types know different texts: "1.days" is valid here but unknown to Ttl.
    EXPECT_EQ(valueOfIgnoreCase<ObjectStoreLayerTtl>("1.days"), ObjectStoreLayerTtl::OneDay);
    EXPECT_TRUE(log.lines().empty()) << log.all();
}

// Each unknown text logs one warning under its logger (log lines show the short name of the qualified
// com.ostrel.platform.data.client.model.<Logger>), then falls back.
TEST(LayerSettingsTest, UnknownTextsWarnUnderTheirLoggers) {
    // The call is stored as a function so that it runs only once its row's log capture exists.
    // Index retention warns under the IndexType logger, not under one of its own.
    struct Case {
        std::function<std::string()> parse;  // the answer's text
        std::string warning;
        std::string logger;
        std::string answer;
    } cases[] = {
        {[] { return std::string(enumText(valueOfIgnoreCase<IndexType>("float"))); },
         "Unsupported index type: float for index layer received", "IndexType", "unsupported"},
        {[] { return valueOfIgnoreCase<Ttl>("1.days").text(); },
         "Unsupported ttl enum: 1.days for index layer received", "IndexType", "1.days"},
        {[] { return valueOfIgnoreCase<Ttl>("5.years").text(); },
         "Unsupported ttl enum: 5.years for index layer received", "IndexType", "5.years"},
        {[] { return valueOfIgnoreCase<ObjectStoreLayerTtl>("10.years").text(); },
         "Unsupported ttl enum: 10.years for objectstore layer received", "ObjectStoreLayerTtl", "10.years"},
    };
    for (const auto& c : cases) {
        // A fresh capture per row keeps earlier warnings out of the count of exactly one line.
        accounttest::LogCapture log;
        EXPECT_EQ(c.parse(), c.answer);
        ASSERT_EQ(log.lines().size(), 1u) << log.all();
        EXPECT_NE(log.all().find("[WARN]"), std::string::npos) << log.all();
        EXPECT_NE(log.all().find("- " + c.logger + " " + c.warning), std::string::npos) << log.all();
    }
}

TEST(LayerSettingsTest, UnknownRedundancyWarnsThenFails) {
    accounttest::LogCapture log;
    try {
        // The text is not trimmed, so the leading blank makes it unknown and shows up as a double
        // blank in the message. There is no fallback constant here, so the call must throw.
        valueOfIgnoreCase<DataRedundancy>(" single-instance");
        FAIL() << "accepted a text with a leading blank";
    } catch (const NoSuchElementException& e) {
        EXPECT_STREQ(e.what(), "Unsupported data redundancy option  single-instance");
    }
    // The warning is logged even though the call fails, under the name of the volume type and with
    // wording that differs from the exception's.
    EXPECT_EQ(log.count("- VolatileVolume Unsupported data redundancy enum:  single-instance for volatile volume "
                        "received"),
              1u)
        << log.all();
}

// An unknown retention text is kept as it was received, so that writing the layer back keeps its retention
// instead of shortening it to a default.
TEST(LayerSettingsTest, UnknownRetentionIsKeptAndComparedByText) {
    accounttest::LogCapture log;
    const Ttl later = valueOfIgnoreCase<Ttl>("10.Years");
    EXPECT_TRUE(later.isUnknown());
    // An unknown retention has no constant, so code that switches on constant() must handle
    // nullopt.
    EXPECT_EQ(later.constant(), std::nullopt);
    EXPECT_EQ(later.text(), "10.Years");
    EXPECT_EQ(later, Ttl::unknown("10.Years"));
    // Known texts match in any case, but unknown ones compare exactly: "10.Years" and "10.years"
    // are two different values.
    EXPECT_NE(later, Ttl::unknown("10.years"));
    EXPECT_NE(later, Ttl(Ttl::SevenDays));
    EXPECT_FALSE(later == Ttl::SevenDays);
    // Reading the kept text again gives an equal value, so a write followed by a read loses
    // nothing.
    EXPECT_EQ(valueOfIgnoreCase<Ttl>(later.text()), later);
    EXPECT_EQ(hashValue(later), hashValue(Ttl::unknown("10.Years")));
    EXPECT_EQ(toText(later), "10.Years");
    const ObjectStoreLayerTtl objects = valueOfIgnoreCase<ObjectStoreLayerTtl>("9.years");
    EXPECT_EQ(objects.text(), "9.years");
    EXPECT_NE(objects, ObjectStoreLayerTtl(ObjectStoreLayerTtl::Unlimited));
}

TEST(LayerSettingsTest, TextForms) {
    EXPECT_EQ(Ttl(Ttl::OneAndHalfYears).text(), "1.5.years");
    EXPECT_EQ(Ttl(Ttl::Unlimited).text(), "unlimited");
    EXPECT_EQ(ObjectStoreLayerTtl(ObjectStoreLayerTtl::OneDay).text(), "1.days");
    EXPECT_EQ(enumText(DataRedundancy::MultiInstance), "multi-instance");
    EXPECT_EQ(enumText(IndexType::TimeWindow), "timewindow");
    // The counts fix the number of constants in each retention enum; adding a constant means
    // raising its count here.
    EXPECT_EQ(base::text::enumTexts<TtlConstant>().size(), 11u);
    EXPECT_EQ(base::text::enumTexts<ObjectStoreLayerTtlConstant>().size(), 15u);
}

TEST(LayerSettingsTest, AlgorithmsCompareTheirNamesExactly) {
    EXPECT_EQ(CrcAlgorithm::CRC32C, NamedCrcAlgorithm{"CRC-32C"});
    // Algorithm names are compared with their case, unlike the texts looked up by
    // valueOfIgnoreCase.
    EXPECT_NE(CrcAlgorithm::CRC32C, NamedCrcAlgorithm{"crc-32c"});
    EXPECT_EQ(DigestAlgorithm::SHA1.name, "SHA-1");
    EXPECT_EQ(DigestAlgorithm::SHA256.name, "SHA-256");
    EXPECT_EQ(DigestAlgorithm::MD5.name, "MD5");
    EXPECT_EQ(toText(DigestAlgorithm::SHA256), "NamedDigestAlgorithm(SHA-256)");
}

TEST(LayerSettingsTest, IndexDefinitionChecks) {
    // Only std::invalid_argument is turned into a text; another exception type would escape and
    // fail the test.
    auto failure = [](auto make) {
        try {
            make();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("built");
    };
    using B = IndexDefinition::Builder;
    // A time window needs a duration and a tile index needs a zoom level. The builder asks for the
    // name first, then the index type, and then the same rules apply as in the constructor: with
    // neither set, the name is reported.
    struct Case {
        std::function<void()> make;
        std::string outcome;
    } cases[] = {
        {[] { IndexDefinition("t", IndexType::TimeWindow); }, "requirement failed: duration not defined"},
        {[] { IndexDefinition("t", IndexType::TimeWindow, 3600000); }, "built"},
        {[] { IndexDefinition("z", IndexType::OstrelTile); }, "requirement failed: zoomLevel not defined"},
        {[] { IndexDefinition("z", IndexType::OstrelTile, std::nullopt, 12); }, "built"},
        {[] { B().build(); }, "name is a required property."},
        {[] { B().withIndexType(IndexType::Int).build(); }, "name is a required property."},
        {[] { B().withName("n").build(); }, "indexType is a required property."},
        {[] { B().withName("n").withIndexType(IndexType::TimeWindow).build(); },
         "requirement failed: duration not defined"},
        {[] { B().withName("n").withIndexType(IndexType::TimeWindow).withDuration(5).build(); }, "built"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(failure(cases[i].make), cases[i].outcome) << i;

    // A boolean index needs no duration, but one that is given is kept and printed, not refused or
    // dropped.
    const IndexDefinition flag("flag", IndexType::Bool, 5);
    EXPECT_EQ(flag.duration, 5);
    EXPECT_EQ(toText(flag), "IndexDefinition(flag,bool,Some(5),None)");
    const IndexDefinition window("w", IndexType::TimeWindow, 60000);
    // Rebuilding a valid definition from its own fields without the duration must fail again,
    // since the rule holds for each construction.
    EXPECT_EQ(failure([&] { IndexDefinition(window.name, window.indexType, std::nullopt, window.zoomLevel); }),
              "requirement failed: duration not defined");
}

}  // namespace
}  // namespace ostrel::platform::data::client::model
