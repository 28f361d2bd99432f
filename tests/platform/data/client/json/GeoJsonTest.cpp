/*
 * Checks the GeoJSON types against exact texts: geometries, features, collections with their
 * modifications, statistics, bounding boxes, search parameters and upload links. Most tests read a
 * text, look at a few members, write the value again and compare, then run a table of refused
 * inputs whose messages must match word for word. Features are also built through their own
 * JsonBuilder, which has to agree with the shared formats. Upload links use the separate blob
 * store formats, where they can be read but not written.
 */
#include <gtest/gtest.h>

#include "JsonTestSupport.h"
#include "platform/data/client/json/BlobstoreJsonFormats.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/json/geojson/BoundingBox.h"
#include "platform/data/client/json/geojson/FeatureCollection.h"
#include "platform/data/client/json/geojson/SearchParam.h"
#include "platform/data/client/json/geojson/Statistics.h"

namespace ostrel::platform::data::client::geojson {
namespace {

using testing::failureOf;

const DataClientJsonFormats& formats = DataClientJsonFormats::JsonFormats;

// toJson, toString and the shared formats must all give the one text that was read, including
// collections nested in collections and empty coordinate arrays.
TEST(GeoJsonTest, GeometriesOfEveryKindRoundTrip) {
    for (const std::string text : {
             R"({"type":"Point","coordinates":[13.4,52.5]})",
             R"({"type":"LineString","coordinates":[[0.0,0.0],[1.0,1.5,2.0]]})",
             R"({"type":"Polygon","coordinates":[[[0.0,0.0],[1.0,0.0],[1.0,1.0],[0.0,0.0]]]})",
             R"({"type":"MultiPoint","coordinates":[[1.0,2.0]]})",
             R"({"type":"MultiLineString","coordinates":[[[1.0,2.0],[3.0,4.0]]]})",
             R"({"type":"MultiPolygon","coordinates":[]})",
             R"({"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[1.0,2.0]},)"
             R"({"type":"GeometryCollection","geometries":[]}]})",
         }) {
        SCOPED_TRACE(text);
        const auto geometry = formats.read<Geometry>(text);
        EXPECT_EQ(geometry.toJson(), text);
        EXPECT_EQ(geometry.toString(), text);
        EXPECT_EQ(formats.write(geometry), text);
    }
    // A failure names the path to the offending value, with array positions counted from zero, as
    // in coordinates[0]. When the outermost value has the wrong shape there is no path, and the
    // message stands alone.
    const struct {
        std::string text;
        std::string message;
    } refusals[] = {
        {R"({"type":"Circle","coordinates":[1]})", R"(Field "type": unknown geometry type "Circle")"},
        {R"({"coordinates":[1]})", R"(Field "type": the key is missing)"},
        {R"({"type":"Point"})", R"(Field "coordinates": the key is missing)"},
        {R"({"type":"Point","coordinates":["x"]})", R"(Field "coordinates[0]": expected a number, found a text)"},
        {R"([1])", "expected an object, found an array"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(failureOf([&] { formats.read<Geometry>(r.text); }), r.message);
    }
}

TEST(GeoJsonTest, FeaturesKeepTheirCustomMembersAndRefuseOtherTypes) {
    // type, id, bbox, geometry and properties have their own places in a feature. The last two
    // keys, @ns:com:meta and rank, match none of these and end up among the custom members.
    const std::string text =
        R"({"type":"Feature","id":"f1","bbox":[1.0,2.0,3.0,4.0],"geometry":{"type":"Point","coordinates":[1.0,2.0]},)"
        R"("properties":{"name":"x","n":[1]},"@ns:com:meta":{"tags":["a"]},"rank":3})";
    const Feature feature = Feature::JsonBuilder(text).build();
    EXPECT_EQ(feature.getId(), "f1");
    EXPECT_EQ(feature.getBbox(), (std::vector<double>{1, 2, 3, 4}));
    // ASSERT rather than EXPECT, because the next check dereferences the optional and must not run
    // without a value.
    ASSERT_TRUE(feature.getGeometry());
    EXPECT_EQ(feature.getGeometry()->type(), "Point");
    ASSERT_TRUE(feature.getProperties());
    EXPECT_EQ(feature.getProperties()->at("name"), "x");
    ASSERT_TRUE(feature.getCustomMembers());
    // Comparing text instead of values also checks that the custom members keep their order.
    EXPECT_EQ(base::json::writeCompactInOrder(*feature.getCustomMembers()),
              R"({"@ns:com:meta":{"tags":["a"]},"rank":3})");
    // Custom members return to the top level after the known keys and are not wrapped in an
    // object, so the whole text comes back unchanged.
    EXPECT_EQ(formats.write(feature), text);
    EXPECT_EQ(formats.read<Feature>(formats.write(feature)), feature);

    // A null geometry reads as no geometry and is left out on writing, so unlike the feature above
    // this text does not come back as it was.
    const Feature bare = Feature::JsonBuilder(R"({"type":"Feature","geometry":null})").build();
    EXPECT_FALSE(bare.getId() || bare.getBbox() || bare.getGeometry() || bare.getProperties() ||
                 bare.getCustomMembers());
    EXPECT_EQ(formats.write(bare), R"({"type":"Feature"})");
    EXPECT_NE(bare, feature);

    // The type has to be present and equal to "Feature"; a missing one is reported as "no value".
    // Failures inside the geometry get the geometry prefix in front of their own path, as in
    // geometry.type.
    const struct {
        std::string text;
        std::string message;
    } refusals[] = {
        {R"({"type":"FeatureCollection"})", R"(Field "type": expected "Feature", found FeatureCollection)"},
        {R"({"id":"x"})", R"(Field "type": expected "Feature", found no value)"},
        {R"({"type":"Feature","id":7})", R"(Field "id": expected a text, found a number)"},
        {R"({"type":"Feature","geometry":{"type":"Blob"}})", R"(Field "geometry.type": unknown geometry type "Blob")"},
        {R"("Feature")", "expected a Feature object, found a text"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(failureOf([&] { Feature::JsonBuilder(r.text).build(); }), r.message);
    }
    // The text breaks off after a comma, so it fails in parsing, with the parser's exception type
    // and before any check of the members.
    EXPECT_THROW(Feature::JsonBuilder(R"({"type":"Feature",)").build(), base::json::JsonRecordException);
}

TEST(GeoJsonTest, CollectionsModificationsAndStatisticsTravelAsRecords) {
    // The empty deleted array has to come back as an empty array; dropping it, as happens with
    // absent members, would break the text comparison below.
    const std::string collection =
        R"({"type":"FeatureCollection","features":[{"type":"Feature","id":"a"}],"nextPageToken":"n",)"
        R"("inserted":["a"],"deleted":[]})";
    const auto read = formats.read<FeatureCollection>(collection);
    ASSERT_TRUE(read.features);
    EXPECT_EQ(read.features->at(0).getId(), "a");
    EXPECT_EQ(formats.write(read), collection);

    // The type of the modification is not set here, nor that of the list below, yet both appear in
    // the written text.
    FeatureModification modification;
    modification.featureData = read;
    modification.onFeatureExists = "replace";
    const auto list = FeatureModificationList::Builder().withModifications({modification}).build();
    EXPECT_EQ(list.type, "FeatureModificationList");
    // The collection appears inside the modification exactly as it is written on its own, so its
    // text can be spliced into the expectation.
    EXPECT_EQ(formats.write(list),
              R"({"type":"FeatureModificationList","modifications":[{"type":"FeatureModification",)"
              R"("featureData":)" +
                  collection + R"(,"onFeatureExists":"replace"}]})");
    EXPECT_EQ(formats.read<FeatureModificationList>(formats.write(list)), list);

    // Whole numbers are accepted in the bbox, and the unknown key "further" is ignored.
    const auto statistics = formats.read<Statistics>(
        R"({"type":"StatisticsResponse","count":{"value":42,"estimated":true},"byteSize":{"value":9,"estimated":false},)"
        R"("bbox":{"value":[1,2,3,4],"estimated":false},"geometryTypes":{"value":["Point"],"estimated":false},)"
        R"("tags":{"value":[{"key":"t","count":1}],"estimated":false},"searchable":"ALL","further":1})");
    EXPECT_EQ(statistics.getCount().getValue(), 42);
    EXPECT_TRUE(statistics.getCount().getEstimated());
    EXPECT_EQ(statistics.geometryTypes->getValue(), std::vector<std::string>{"Point"});
    // A count needs both of its members: the value alone does not let estimated fall back to
    // false.
    EXPECT_EQ(failureOf([] { formats.read<Statistics>(R"({"type":"S","count":{"value":1}})"); }),
              R"(Field "count.estimated": the key is missing)");
}

TEST(GeoJsonTest, BoundingBoxesAndSearchParamsHaveTheirTextForms) {
    // The values go in as west, south, east, north, which the written keys below confirm. Whole
    // numbers gain ".0" and -0.0001 takes the exponent form -1.0E-4, in the plain text and in JSON
    // alike.
    const BoundingBox box{13.0, -0.0001, 180, 52.5};
    EXPECT_EQ(box.toString(), "BoundingBox(13.0,-1.0E-4,180.0,52.5)");
    EXPECT_EQ(box.getSouthLatitude(), -0.0001);
    EXPECT_EQ(formats.read<BoundingBox>(formats.write(box)), box);
    EXPECT_EQ(formats.write(box),
              R"({"westLongitude":13.0,"southLatitude":-1.0E-4,"eastLongitude":180.0,"northLatitude":52.5})");

    const struct {
        SearchOperator op;
        std::string text;
    } operators[] = {{SearchOperator::EQUAL, "p.a=1"},
                     {SearchOperator::NOT_EQUAL, "p.a!=1"},
                     {SearchOperator::GREATER_THAN, "p.a>1"},
                     {SearchOperator::LESS_THAN, "p.a<1"},
                     {SearchOperator::GREATER_THAN_EQUAL, "p.a>=1"},
                     {SearchOperator::LESS_THAN_EQUAL, "p.a<=1"},
                     {SearchOperator::CONTAINS, "p.a@>1"}};
    for (const auto& o : operators) {
        // Key, operator sign and value are joined without blanks: p.a, >= and 1 give p.a>=1.
        EXPECT_EQ((SearchParam{"p.a", o.op, "1"}).toString(), o.text);
    }
    const SearchParam param{"p.age", SearchOperator::GREATER_THAN_EQUAL, "20"};
    // In JSON the operator travels as its sign, not as its enumerator name, and the same sign has
    // to read back to the enumerator.
    EXPECT_EQ(formats.write(param), R"({"key":"p.age","operator":">=","value":"20"})");
    EXPECT_EQ(formats.read<SearchParam>(formats.write(param)), param);
}

// Only the entries under "links" count. The sibling "other" is ignored, and so is the unknown
// entry "x", although it has neither href nor method.
TEST(GeoJsonTest, UploadLinksAreReadFromTheLinksObjectOnly) {
    const auto& blobFormats = BlobstoreJsonFormats::JsonFormats;
    const auto links = blobFormats.read<UploadLinks>(
        R"({"links":{"delete":{"href":"/d","method":"DELETE"},"complete":{"href":"/c","method":"PUT"},)"
        R"("status":{"href":"/s","method":"GET"},"uploadPart":{"href":"/p","method":"POST"},"x":{}},"other":1})");
    EXPECT_EQ(links.deleteLink, (ActionLink{"/d", "DELETE"}));
    EXPECT_EQ(links.uploadPart, (ActionLink{"/p", "POST"}));
    // A link that is left out is reported as a null value, whereas a link without its method is
    // reported as a missing key. The third text has only "complete", and the failure names
    // "delete".
    const struct {
        std::string text;
        std::string message;
    } refusals[] = {
        {R"({})", R"(Field "links": the key is missing)"},
        {R"({"links":[]})", R"(Field "links": expected an object)"},
        {R"({"links":{"complete":{"href":"/c","method":"PUT"}}})",
         R"(Field "links.delete": expected a value, found null)"},
        {R"({"links":{"delete":{"href":"/d"}}})", R"(Field "links.delete.method": the key is missing)"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(failureOf([&] { blobFormats.read<UploadLinks>(r.text); }), r.message);
    }
    // Writing upload links throws instead of producing a text, so there is no round trip to check
    // for them.
    EXPECT_EQ(failureOf([&] { blobFormats.write(links); }), "an implementation is missing");
    // Resource names travel as their text here too.
    EXPECT_EQ(blobFormats.write(std::vector<zri::ZRI>{zri::ZRI::fromString("zri:ostrel:data:::c")}),
              R"(["zri:ostrel:data:::c"])");
}

}  // namespace
}  // namespace ostrel::platform::data::client::geojson
