/*
 * Checks the small value records around layers: byte ranges, object store entries, publications,
 * version records and index values. The records are built directly or through their factories,
 * then compared by equality, hash and printed text. Tables of state names fix which spellings are
 * recognised and which states are final. Several cases pair values that look alike, such as an
 * absent list and an empty one, to show that they stay distinct.
 */
#include <gtest/gtest.h>

#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/model/IndexValue.h"
#include "platform/data/client/model/ModelTestSupport.h"
#include "platform/data/client/model/ObjectStoreRecords.h"
#include "platform/data/client/model/Publication.h"

namespace ostrel::platform::data::client::model {
namespace {

using testing::catalogZri;
using testing::failureOf;
using testing::zoned;

TEST(ByteRangeModelTest, CreationDropAndWholeContent) {
    // Equal bounds are allowed; the start has to exceed the end, as in 6 and 5 below, before the
    // range is refused.
    EXPECT_EQ(ByteRange::fromRange(5, 5).toString(), "Range(5,5)");
    EXPECT_EQ(failureOf([] { ByteRange::fromRange(6, 5); }), "requirement failed");
    EXPECT_EQ(failureOf([] { ByteRange::fromRange(-1, 5); }), "requirement failed");
    EXPECT_EQ(failureOf([] { ByteRange::fromOffset(-1); }), "requirement failed");
    // The new start would be 10 - 11 = -1, and a start below zero is refused just as in
    // fromOffset(-1).
    EXPECT_EQ(failureOf([] { ByteRange::fromOffset(10).dropBytes(-11); }), "requirement failed");
    // Dropping bytes moves the start and leaves the end alone: 0 + 40 = 40, up to 99. An open
    // range has no end to keep, so 10 becomes 15.
    EXPECT_EQ(ByteRange::fromRange(0, 99).dropBytes(40), ByteRange::fromRange(40, 99));
    EXPECT_EQ(ByteRange::fromOffset(10).dropBytes(5), ByteRange::fromOffset(15));
    // Dropping nothing from the whole content gives an offset of zero, which containsAllBytes
    // still recognises as everything.
    EXPECT_EQ(ByteRange::all().dropBytes(0), ByteRange::fromOffset(0));
    EXPECT_EQ(ByteRange::all().dropBytes(1000), ByteRange::fromOffset(1000));
    EXPECT_EQ(ByteRange::fromOffset(100).headerValue(), "bytes=100-");
    EXPECT_TRUE(ByteRange::containsAllBytes(ByteRange::all()));
    EXPECT_TRUE(ByteRange::containsAllBytes(ByteRange::fromOffset(0)));
    EXPECT_FALSE(ByteRange::containsAllBytes(ByteRange::fromOffset(1)));
    // A bounded range never counts as the whole content here, even when it starts at 0, because
    // the range does not know the length of the content.
    EXPECT_FALSE(ByteRange::containsAllBytes(ByteRange::fromRange(0, 10)));
    EXPECT_NE(hashValue(ByteRange::fromRange(0, 10)), hashValue(ByteRange::fromOffset(0)));
}

TEST(ByteRangeModelTest, AdditionalFieldsParameter) {
    // The order of the output is fixed and differs from the declaration order of the enum, where
    // checksum comes first.
    EXPECT_EQ(AdditionalFields::queryValue(AdditionalFields::All), "dataSize,compressedDataSize,checksum,crc");
    EXPECT_EQ(AdditionalFields::queryValue({AdditionalField::Crc}), "crc");
    // The fields are given as Crc, DataSize but written as "dataSize,crc": the argument order has
    // no influence on the parameter.
    EXPECT_EQ(AdditionalFields::queryValue({AdditionalField::Crc, AdditionalField::DataSize}), "dataSize,crc");
    // An empty selection yields no value instead of an empty string, so a caller can tell that
    // there is no parameter to send.
    EXPECT_EQ(AdditionalFields::queryValue({}), std::nullopt);
    EXPECT_EQ(base::text::enumName(AdditionalField::Checksum), "Checksum");
}

TEST(ObjectStoreRecordsTest, EqualityAndTexts) {
    const ObjectMetadata utc{zoned(5), 10, "text/plain", std::nullopt};
    // Local hour 6 at offset +1 is 05:00 UTC, the same instant as in utc. The two still differ,
    // because offset and zone take part in equality.
    const ObjectMetadata berlin{zoned(6, 1, "Europe/Berlin"), 10, "text/plain", std::nullopt};
    EXPECT_NE(utc, berlin);
    const ObjectStoreListItem prefix{"a/", ObjectStoreKeyType::CommonPrefix, std::nullopt, std::nullopt};
    EXPECT_EQ(prefix.lastModified, std::nullopt);
    EXPECT_EQ(prefix.size, std::nullopt);
    EXPECT_EQ(toText(prefix), "ObjectStoreListItem(a/,commonPrefix,None,None)");
    EXPECT_EQ(base::text::enumText(ObjectStoreKeyType::Object), "object");
    const ObjectUploadPart one{1, "x"}, two{2, "y"};
    // Parts are compared in sequence, so the same two parts in another order make a different
    // result.
    EXPECT_NE((ObjectStoreUploadResult{{one, two}}), (ObjectStoreUploadResult{{two, one}}));
}

TEST(PublicationTest, OnlyExactLowerCaseFinalStatesCount) {
    // The near misses in capital letters or with a space on either side show that the state is
    // matched exactly, without trimming or case folding. Unrecognised text is not an error; it
    // sets none of the flags.
    struct Case {
        std::string state;
        bool failed, cancelled, succeeded;
    } cases[] = {
        {"failed", true, false, false},     {"cancelled", false, true, false},    {"succeeded", false, false, true},
        {"Succeeded", false, false, false}, {" succeeded", false, false, false},  {"succeeded ", false, false, false},
        {"", false, false, false},          {"initialized", false, false, false}, {"submitted", false, false, false},
    };
    for (const auto& c : cases) {
        const Publication p{"id", {c.state, "m", 1, 2, 3}, {"l"}, "cat", -1, std::nullopt};
        EXPECT_EQ(p.isFailed(), c.failed) << c.state;
        EXPECT_EQ(p.isCancelled(), c.cancelled) << c.state;
        EXPECT_EQ(p.isSucceeded(), c.succeeded) << c.state;
        // Being processed means having reached one of the three final states, so "submitted" and
        // the empty state both give false.
        EXPECT_EQ(p.isAlreadyProcessed(), c.failed || c.cancelled || c.succeeded) << c.state;
    }
    // Holds an empty dependency list, in contrast to the absent one in the last comparison; the
    // two must not be equal.
    const Publication a{"id", {"failed", "m", 1, 2, 3}, {"l"}, "cat", 4, std::vector<VersionDependency>{}};
    EXPECT_EQ(a, a);
    // Equal publications must hash alike, so the copy has to give the same hash.
    EXPECT_EQ(hashValue(a), hashValue(Publication(a)));
    EXPECT_NE(a, (Publication{"id", {"failed", "m", 1, 2, 3}, {"l"}, "cat", 4, std::nullopt}));
}

TEST(PublicationTest, VersionRecords) {
    const VersionDependency d{catalogZri("a"), 3, true};
    EXPECT_EQ(d, (VersionDependency{zri::ZRI::fromString("zri:ostrel:data:::a"), 3, true}));
    EXPECT_NE(d, (VersionDependency{catalogZri("a"), 3, false}));
    // Changing the version alone breaks equality, just as changing the flag alone does in the line
    // before.
    EXPECT_NE(d, (VersionDependency{catalogZri("a"), 4, true}));
    const VersionInfo info{7, 1000, {}, {{"layer", 2}}};
    EXPECT_TRUE(info.dependencies.empty());
    EXPECT_EQ(toText(info), "VersionInfo(7,1000,List(),Map(layer -> 2))");
    const PublicationPartition bare{"p"};
    EXPECT_EQ(bare.data, std::nullopt);
    EXPECT_EQ(bare.dataHandle, std::nullopt);
}

TEST(IndexValueTest, KindsAndTypes) {
    // The same number 5 in three kinds: the kind is part of the value, so none of these may
    // compare equal to another.
    const IndexValue i = IntIndexValue{5}, t = TimeWindowIndexValue{5}, q = OstrelTileIndexValue{5};
    EXPECT_NE(i, t);
    EXPECT_NE(t, q);
    EXPECT_EQ(i.indexType(), IndexType::Int);
    EXPECT_EQ(t.indexType(), IndexType::TimeWindow);
    EXPECT_EQ(q.indexType(), IndexType::OstrelTile);
    EXPECT_EQ(IndexValue(BooleanIndexValue{true}).indexType(), IndexType::Bool);
    EXPECT_EQ(IndexValue(StringIndexValue{"x"}).indexType(), IndexType::String);
    // An empty value still carries the type it stands for, which makes an empty int and an empty
    // string different values.
    const IndexValue emptyInt = EmptyIndexValue{IndexType::Int}, emptyString = EmptyIndexValue{IndexType::String};
    EXPECT_NE(emptyInt, emptyString);
    EXPECT_EQ(emptyString.indexType(), IndexType::String);
    const IndexValue unsupported = UnsupportedIndexValue{};
    EXPECT_EQ(unsupported.indexType(), IndexType::Unsupported);
    EXPECT_EQ(unsupported, IndexValue(UnsupportedIndexValue{}));
    // Both sides name the type Unsupported, yet they are different alternatives and therefore
    // unequal.
    EXPECT_NE(unsupported, IndexValue(EmptyIndexValue{IndexType::Unsupported}));
    EXPECT_EQ(toText(i), "IntIndexValue(5)");
    EXPECT_EQ(toText(unsupported), "UnsupportedIndexValue");
}

TEST(IndexValueTest, DeletionStates) {
    using S = DeleteIndexesStatusResponse::State;
    // A missing state marks a text that must be refused. The match is exact, so "succeeded" and "
    // Failed" are refused although they resemble valid names.
    struct Case {
        std::string text;
        std::optional<S> state;
        bool final;
    } cases[] = {
        {"Scheduled", S::Scheduled, false},
        {"Processing", S::Processing, false},
        {"Failed", S::Failed, true},
        {"Succeeded", S::Succeeded, true},
        {"Expired", S::Expired, true},
        {"succeeded", {}, false},
        {"SUCCEEDED", {}, false},
        {" Failed", {}, false},
        {"", {}, false},
    };
    for (const auto& c : cases) {
        if (!c.state) {
            // The text is quoted as it came in: for the empty string the message has two spaces
            // between "state" and "is".
            EXPECT_EQ(failureOf<std::invalid_argument>([&] { DeleteIndexesStatusResponse::getState(c.text); }),
                      "The state " + c.text + " is not valid");
            // The constructor applies the same check, so a response object cannot exist with an
            // unknown state and currentState has a valid one to return.
            EXPECT_EQ(failureOf<std::invalid_argument>([&] { DeleteIndexesStatusResponse("d", c.text, "m", 0); }),
                      "The state " + c.text + " is not valid");
            continue;
        }
        EXPECT_EQ(DeleteIndexesStatusResponse::getState(c.text), *c.state);
        const DeleteIndexesStatusResponse status("d", c.text, "m", 0);
        EXPECT_EQ(status.currentState(), *c.state);
        // Failed, Succeeded and Expired end the deletion; Scheduled and Processing do not, so a
        // caller waiting for the end goes on.
        EXPECT_EQ(status.isFinal(), c.final) << c.text;
    }
    EXPECT_EQ(DeleteIndexesStatusResponse("d", "Processing", "m", 0),
              DeleteIndexesStatusResponse("d", "Processing", "m", 0));
    EXPECT_EQ(toText(DeleteIndexesStatusResponse("d", "Expired", "gone", 3)),
              "DeleteIndexesStatusResponse(d,Expired,gone,3)");
}

}  // namespace
}  // namespace ostrel::platform::data::client::model
