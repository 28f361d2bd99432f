/*
 * Checks the JSON form in which filters are stored, in both directions. Writing is compared with
 * exact texts. Reading goes through Filter::fromJson, through a record that holds filters and
 * through the format set, and the results must equal the filters that were written. A shared
 * sample map feeds the round trips. The last test covers the refusals, both of records with a
 * wrong shape and of well-formed records whose values no filter accepts.
 */
#include <gtest/gtest.h>

#include <boost/describe.hpp>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/local/dataservice/tools/copy/Filter.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {
namespace {

// A record holding filters the way the copy state does.
struct StoredFilters {
    Filters filters;
    std::optional<TilingScheme> scheme;
};
// Boost.Describe gives the record reader and writer the member names, which become the JSON keys.
// A member added to the struct has to be added here too, or it is not described to them.
BOOST_DESCRIBE_STRUCT(StoredFilters, (), (filters, scheme))

Filters sampleFilters() {
    // Built with the builders because the or filters below take operands of the concrete types.
    auto list = ListFilter::Builder().add("p1").add("p2").build();
    auto box = BoundingBoxFilter::Builder(13.0, 52.3, 13.7, 52.7).tilingScheme(TilingScheme::Nds).build();
    auto glob = std::make_shared<const GlobFilter>("root/**/*.csv");
    // Both operands can list their partitions, so this is an enumerable or filter. Inside "nested"
    // it is joined with a glob, which can't, so the outer one is of the other kind.
    auto enumerable = OrFilter::apply({list, box});
    // The entries aim at what a round trip can lose: levels that are unsorted and repeated ({12,
    // 10, 12}), an or filter without operands, one inside another, and texts with non-ASCII bytes,
    // quotes and control characters. The literal in "text" is split after \x9f because the
    // compiler would read a following "e" as one more hex digit.
    return {
        {"[versioned]", BoundingBoxFilter::of(13.0, 52.3, 13.7, 52.7)},
        {"roads", list},
        {"regex-layer", RegexFilter::of("^2014\\d+$")},
        {"objects", glob},
        {"[index]", QueryFilter::of("tile=INBOUNDINGBOX=(52.67551,52.33826,13.76116,13.08835)")},
        {"deep", BoundingBoxFilter::of(-170.5, -10, 170.25, 10, TilingScheme::Mercator, {12, 10, 12})},
        {"or", enumerable},
        {"nested", OrFilter::apply({enumerable.sharedAs<PartitionFilter>(), glob})},
        {"empty-or", OrFilter::apply({})},
        {"text", ListFilter::of({"stra\xc3\x9f"
                                 "e",
                                 "\"quoted\"\n", "tab\t"})},
    };
}

TEST(FilterJsonTest, WritesTheKindFirstAndTheFieldsInDeclarationOrder) {
    // A box made from four coordinates is written with its defaults spelled out: the scheme
    // "ostreltile" and an empty list of levels.
    EXPECT_EQ(base::json::writeCompactInOrder(Filter::toJson(*BoundingBoxFilter::of(13.0, 52.3, 13.7, 52.7))),
              R"({"jsonClass":"BoundingBoxFilter","west":13.0,"south":52.3,"east":13.7,"north":52.7,)"
              R"("tilingScheme":"ostreltile","zoomLevels":[]})");
    // The partitions come out sorted whatever order they were given in, so equal lists give equal
    // texts.
    EXPECT_EQ(base::json::writeCompactInOrder(Filter::toJson(*ListFilter::of({"b", "a"}))),
              R"({"jsonClass":"ListFilter","partitions":["a","b"]})");
    EXPECT_EQ(base::json::writeCompactInOrder(Filter::toJson(*RegexFilter::of("^a"))),
              R"({"jsonClass":"RegexFilter","regex":"^a"})");
    EXPECT_EQ(base::json::writeCompactInOrder(Filter::toJson(*GlobFilter::of("*"))),
              R"({"jsonClass":"GlobFilter","pattern":"*"})");
    EXPECT_EQ(base::json::writeCompactInOrder(Filter::toJson(*QueryFilter::of("a=b"))),
              R"({"jsonClass":"QueryFilter","query":"a=b"})");
    // The kind written for an or filter follows from its operands: the regex makes it
    // non-enumerable. Each operand is a complete filter object with its own jsonClass, and an
    // empty list still writes its key.
    EXPECT_EQ(base::json::writeCompactInOrder(Filter::toJson(
                  *OrFilter::apply({std::make_shared<const RegexFilter>("x"), ListFilter::Builder().build()}))),
              R"({"jsonClass":"NonEnumerableOrFilter","operands":[{"jsonClass":"RegexFilter","regex":"x"},)"
              R"({"jsonClass":"ListFilter","partitions":[]}]})");
}

TEST(FilterJsonTest, ARecordOfFiltersReadsBackEqual) {
    StoredFilters stored{sampleFilters(), TilingScheme::Vyr};
    // The layout of the text must make no difference to what is read.
    for (bool indented : {true, false}) {
        const std::string text = base::json::writeRecord(stored, indented);
        const auto back = base::json::readRecord<StoredFilters>(text);
        EXPECT_EQ(back.filters, stored.filters) << text;
        EXPECT_EQ(back.scheme, TilingScheme::Vyr);
        // Equality is checked above; this pins the kind, which callers reach through as<>() and
        // which must be the one the operands call for.
        ASSERT_TRUE(back.filters.at("nested").as<NonEnumerableOrFilter>());
        ASSERT_TRUE(back.filters.at("or").as<EnumerableOrFilter>());
        EXPECT_EQ(back.filters.at("deep").as<BoundingBoxFilter>()->tilingScheme(), TilingScheme::Mercator);
        // Derived state is built anew: the filters work.
        EXPECT_TRUE(back.filters.at("objects").as<PartitionFilter>()->includes("root/a/b.csv"));
        // The pattern "^2014\d+$" has to be compiled again after reading, and its backslash has to
        // survive the JSON escaping.
        EXPECT_TRUE(back.filters.at("regex-layer").as<PartitionFilter>()->includes("20147700"));
    }
    // Through the tree form too.
    const auto tree = base::json::toJson(stored);
    EXPECT_EQ(base::json::fromJson<StoredFilters>(tree).filters, stored.filters);
    // In the tree the scheme is its text value and not a number.
    EXPECT_EQ(tree.at("scheme"), boost::json::value("vyr"));
}

TEST(FilterJsonTest, TheFormatSetWritesAndReadsFiltersAndSchemes) {
    // The map is a temporary, but the range-for keeps it alive for the whole loop.
    for (const auto& [key, filter] : sampleFilters()) {
        EXPECT_EQ(Filter::formats().read(Filter::formats().write(filter)), filter) << key;
    }
    // Taking the values from tilingSchemeValues() covers a newly added scheme without a change
    // here.
    for (TilingScheme scheme : tilingSchemeValues()) {
        const auto json = Filter::tilingSchemeSerializer().write(scheme);
        EXPECT_EQ(json, boost::json::value(tilingSchemeValue(scheme)));
        EXPECT_EQ(Filter::tilingSchemeSerializer().read(json), scheme);
    }
    // Scheme names are matched with their case: "nds" is the stored form and "Nds" is unknown.
    EXPECT_THROW(Filter::tilingSchemeSerializer().read(boost::json::value("Nds")),
                 client::model::NoSuchElementException);
}

TEST(FilterJsonTest, ReadsKeysInAnyOrder) {
    // The kind comes last here, so the reader has to look it up by key before it can know which
    // fields to expect. Whole numbers are accepted as coordinates, and "west":-2 becomes the first
    // argument of the expected box.
    const auto filter = Filter::fromJson(
        base::json::parseJson(R"({"zoomLevels":[3],"north":1,"tilingScheme":"native","east":2,"south":-1,"west":-2,)"
                              R"("jsonClass":"BoundingBoxFilter"})"));
    EXPECT_EQ(filter, BoundingBoxFilter::of(-2, -1, 2, 1, TilingScheme::Native, {3}));
}

TEST(FilterJsonTest, RefusesMalformedStoredFilters) {
    using base::json::JsonRecordException;
    // Each text is paired with the message it must give. The message starts with the path of the
    // failing field, down to an operand's own field as in "operands[0].regex". An empty message
    // stands for a failure of which only the type is checked: level 1.5 is not whole, and
    // 4294967296 is 2^32, one more than 32 bits can hold.
    const std::pair<std::string, std::string> recordFailures[] = {
        {R"({"jsonClass":"AndFilter"})", "Field \"jsonClass\": unknown filter kind \"AndFilter\""},
        {R"({"regex":"a"})", "Field \"jsonClass\": missing required field"},
        {R"({"jsonClass":"RegexFilter"})", "Field \"regex\": missing required field"},
        {R"({"jsonClass":"RegexFilter","regex":5})", "Field \"regex\": expected a text, found a number"},
        {R"({"jsonClass":"ListFilter","partitions":"a"})", "Field \"partitions\": expected an array, found a text"},
        {R"({"jsonClass":"ListFilter","partitions":["a",1]})",
         "Field \"partitions[1]\": expected a text, found a number"},
        {R"({"jsonClass":"BoundingBoxFilter","west":"1","south":0,"east":1,"north":1,"tilingScheme":"nds",)"
         R"("zoomLevels":[]})",
         "Field \"west\": expected a number, found a text"},
        {R"({"jsonClass":"BoundingBoxFilter","west":0,"south":0,"east":1,"north":1,"tilingScheme":"nds",)"
         R"("zoomLevels":[1.5]})",
         ""},
        {R"({"jsonClass":"BoundingBoxFilter","west":0,"south":0,"east":1,"north":1,"tilingScheme":"nds",)"
         R"("zoomLevels":[4294967296]})",
         ""},
        {R"({"jsonClass":"EnumerableOrFilter","operands":[{"jsonClass":"GlobFilter","pattern":"a"}]})",
         "Field \"operands[0]\": filter GlobFilter cannot be an operand here"},
        {R"({"jsonClass":"NonEnumerableOrFilter","operands":[{"jsonClass":"QueryFilter","query":"a"}]})",
         "Field \"operands[0]\": filter QueryFilter cannot be an operand here"},
        {R"({"jsonClass":"NonEnumerableOrFilter","operands":[{"jsonClass":"RegexFilter"}]})",
         "Field \"operands[0].regex\": missing required field"},
        {R"([1])", "expected a filter object, found an array"},
    };
    for (const auto& [text, message] : recordFailures) {
        try {
            Filter::fromJson(base::json::parseJson(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const JsonRecordException& failure) {
            // Only JsonRecordException gets here; another type would leave the loop and fail the
            // test.
            if (!message.empty()) {
                EXPECT_EQ(std::string(failure.what()), message) << text;
            }
        }
    }
    // From here on the shape is right and a value is wrong, so the exceptions are other ones than
    // JsonRecordException. An unknown scheme gives the exception of the enum lookup.
    EXPECT_THROW(Filter::fromJson(
                     base::json::parseJson(R"({"jsonClass":"BoundingBoxFilter","west":0,"south":0,"east":1,"north":1,)"
                                           R"("tilingScheme":"Nds","zoomLevels":[]})")),
                 client::model::NoSuchElementException);
    // South 10 lies above north 1, which a bounding box does not allow. Stored data is held to the
    // same rule as a box built in code.
    EXPECT_THROW(Filter::fromJson(
                     base::json::parseJson(R"({"jsonClass":"BoundingBoxFilter","west":0,"south":10,"east":1,"north":1,)"
                                           R"("tilingScheme":"nds","zoomLevels":[]})")),
                 std::invalid_argument);
    // The pattern is compiled while the filter is read, so the open group fails here and not at
    // the first match.
    EXPECT_THROW(Filter::fromJson(base::json::parseJson(R"({"jsonClass":"RegexFilter","regex":"(a"})")),
                 std::invalid_argument);
    EXPECT_THROW(Filter::fromJson(base::json::parseJson(R"({"jsonClass":"GlobFilter","pattern":"[a"})")),
                 std::invalid_argument);
    // Inside a record, a bad filter fails the whole read.
    EXPECT_ANY_THROW(base::json::readRecord<StoredFilters>(R"({"filters":{"a":{"jsonClass":"X"}}})"));
    EXPECT_ANY_THROW(base::json::readRecord<StoredFilters>(R"({"filters":{"a":{"jsonClass":"RegexFilter",)"
                                                           R"("regex":"(a"}}})"));
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::tools::copy
