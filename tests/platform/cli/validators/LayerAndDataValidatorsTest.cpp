// The validators of the catalog, layer and data command options, and the layer checks commands call while running.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "base/LineSeparator.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/BoundingBoxValidator.h"
#include "platform/cli/validators/ByteRangeValidator.h"
#include "platform/cli/validators/CodecValidator.h"
#include "platform/cli/validators/ContentTypeValidator.h"
#include "platform/cli/validators/IndexDefinitionsValidator.h"
#include "platform/cli/validators/IndexFieldsValidator.h"
#include "platform/cli/validators/LayerUpdateOptionalFieldValidator.h"
#include "platform/cli/validators/OptionalFieldValidator.h"
#include "platform/cli/validators/PartitionChangeValidator.h"
#include "platform/cli/validators/PartitionPathValidator.h"
#include "platform/cli/validators/PartitioningTypeValidator.h"
#include "platform/cli/validators/SearchParamValidator.h"
#include "platform/cli/validators/StorageCapacityValidator.h"
#include "platform/cli/validators/SubscriptionAreaValidator.h"
#include "platform/cli/validators/SubscriptionResultTypeValidator.h"
#include "platform/cli/validators/SubscriptionTypeValidator.h"
#include "platform/cli/validators/TtlValidator.h"
#include "platform/cli/validators/VersionDependencyValidator.h"
#include "support/TempDir.h"

using namespace ostrel::platform::cli;
using ostrel::platform::data::client::model::IndexType;
using ostrel::platform::data::client::model::LayerTypeName;

namespace {

// Joined into expected texts at the places where the validators break a line with the library's
// separator. Some messages below have a literal "\n" or "\r\n" instead, so the two forms can't be
// swapped: the comparison is on the exact string.
const std::string LS = base::LINE_SEPARATOR;

// The message of the ParameterException the action raises, or "" when it raises none.
std::string refusal(const std::function<void()>& action) {
    // Only ParameterException is turned into text. An exception of another type passes through to
    // GoogleTest and fails the test, so a row that expects a message also pins the exception type.
    try {
        action();
    } catch (const ParameterException& e) {
        return e.what();
    }
    // An empty result stands for acceptance, which is why the rows that expect a refusal have a
    // non-empty message.
    return "";
}

// One table row. Rows are written as brace lists, so the order of the fields is part of how the
// tables read; moving the three strings around would still compile and would silently change the
// meaning of the rows.
struct Case {
    // Shared, because a single validator object serves many rows of the same table.
    std::shared_ptr<const IParameterValidator> validator;
    std::string name;
    std::string value;
    // The complete text, compared for equality and not as a fragment; empty when the value must be
    // accepted.
    std::string message;
};

// Runs every row even after a mismatch, since EXPECT_EQ records the failure and goes on. The
// option name and the bracketed value are printed with it, so that an empty or space-padded value
// can still be seen in the output.
void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(refusal([&c] { c.validator->validate(c.name, c.value); }), c.message)
            << c.name << " [" << c.value << "]";
    }
}

// Creates a validator through its default constructor and hands it out under the common interface,
// so that validators of different classes fit in one table. A validator that needs constructor
// arguments has to be built by hand, as the codec warning test does.
template <typename V>
std::shared_ptr<const IParameterValidator> make() {
    return std::make_shared<const V>();
}

// Covers options that are judged by their own text. For --ttl that leaves little to refuse:
// "anything" passes, because which values make sense depends on the layer type, and that is tested
// separately in TtlByLayerType. An empty value is refused, and so is a number beyond 64 bits:
// 9223372036854775807 passes and the next higher number does not.
TEST(LayerAndDataValidatorsTest, LayerOptions) {
    auto ttl = make<TtlValidator>();
    auto encoding = make<ContentTypeValidator>();
    auto capacity = make<StorageCapacityValidator>();
    auto partitioning = make<PartitioningTypeValidator>();
    auto index = make<IndexDefinitionsValidator>();
    // One message covers three causes: below 100, above 21000, and off the step. The value 150 is
    // inside the range but is refused because it is not a multiple of 100, while 2500 passes.
    const std::string capacityRange =
        "--storage-capacity should be in range from 100 to 21000 megabytes with an increment step of 100";
    // Shared by a missing type, a missing level list and a surplus part: "ostreltile:" has nothing
    // after its colon, and "ostreltile:1:2" has three parts where levels should be parted by
    // commas, as in "ostreltile:1,2".
    const std::string pattern = "Parameter value should conform to the pattern partitioningType:tileLevels";
    // The refused value is repeated after "Found: ", so each row appends its own input to this
    // text.
    const std::string indexFormat =
        "--index-definitions parameter should have the format: "
        "index-name:<bool|int|string|ostreltile|timewindow>[:duration][:zoom-level]" +
        LS + "Found: ";
    // For index definitions the number of parts depends on the type. A timewindow needs a duration
    // and an ostreltile needs a zoom level, whereas bool takes no third part, so "flag:bool:5" is
    // a format error. Type names ignore case, as "OstrelTile" and "String" show. The zoom level
    // 4294967296 is 2 to the power of 32: it has to fail as a parse error and must not wrap round
    // to 0 in a 32-bit integer.
    check({
        {ttl, "--ttl", "600000", ""},
        {ttl, "--ttl", "7.days", ""},
        {ttl, "--ttl", "anything", ""},
        {ttl, "--ttl", "9223372036854775807", ""},
        {ttl, "--ttl", "", "--ttl parameter cannot be empty"},
        {ttl, "--ttl", "9223372036854775808",
         "Cannot parse --ttl parameter. For input string: \"9223372036854775808\""},
        {encoding, "--content-encoding", "", ""},
        {encoding, "--content-encoding", "GZip", ""},
        {encoding, "--content-encoding", "br", "--content-encoding should be either equal 'gzip' or omitted"},
        {encoding, "--content-encoding", " gzip", "--content-encoding should be either equal 'gzip' or omitted"},
        {capacity, "--storage-capacity", "100", ""},
        {capacity, "--storage-capacity", "21000", ""},
        {capacity, "--storage-capacity", "2500", ""},
        {capacity, "--storage-capacity", "0", capacityRange},
        {capacity, "--storage-capacity", "21100", capacityRange},
        {capacity, "--storage-capacity", "150", capacityRange},
        {capacity, "--storage-capacity", "-100", capacityRange},
        {capacity, "--storage-capacity", "1e3", "Cannot parse --storage-capacity parameter. For input string: \"1e3\""},
        {partitioning, "--partitioning", "generic", ""},
        {partitioning, "--partitioning", "ostreltile:1,2", ""},
        {partitioning, "--partitioning", "ostreltile:1:2", pattern},
        {partitioning, "--partitioning", "ostreltile:", pattern},
        {partitioning, "--partitioning", "", pattern},
        {index, "--index-definitions", "ingest:timewindow:3600000", ""},
        {index, "--index-definitions", "tile:OstrelTile:12", ""},
        {index, "--index-definitions", "flag:bool", ""},
        {index, "--index-definitions", "name:String", ""},
        {index, "--index-definitions", "count:int", ""},
        {index, "--index-definitions", "ingest:timewindow", indexFormat + "ingest:timewindow"},
        {index, "--index-definitions", "tile:ostreltile", indexFormat + "tile:ostreltile"},
        {index, "--index-definitions", "flag:bool:5", indexFormat + "flag:bool:5"},
        {index, "--index-definitions", ":int", indexFormat + ":int"},
        {index, "--index-definitions", "name", indexFormat + "name"},
        {index, "--index-definitions", "a:ostreltile:1:2", indexFormat + "a:ostreltile:1:2"},
        {index, "--index-definitions", "a:float",
         "Possible index types are <bool|int|string|ostreltile|timewindow>, found float instead"},
        {index, "--index-definitions", "a:unsupported",
         "Possible index types are <bool|int|string|ostreltile|timewindow>, found unsupported instead"},
        {index, "--index-definitions", "a:timewindow:1h",
         "Cannot parse --index-definitions parameter. For input string: \"1h\""},
        {index, "--index-definitions", "a:ostreltile:4294967296",
         "Cannot parse --index-definitions parameter. For input string: \"4294967296\""},
    });
}

// Calls the static check that takes the layer type along with the value, with the value as first
// argument. Stream and Volatile take milliseconds within inclusive bounds, Index and ObjectStore
// take a keyword from a list in any letter case, and the rows for Versioned and InteractiveMap
// pass with arbitrary or empty text.
TEST(LayerAndDataValidatorsTest, TtlByLayerType) {
    // The bounds in milliseconds: 10 * 60 * 1000 = 600000 and 3 * 24 * 3600 * 1000 = 259200000.
    // Both ends are accepted; 599999 and 259200001 are the nearest refused values.
    const std::string stream = "--ttl should be in range from 600000 (10 min) to 259200000 (3 days) milliseconds";
    const std::string vol = "--ttl should be in range from 60000 (1 min) to 604800000 (7 days) milliseconds";
    // Shorter than the object store list: 1.days, 3.days, 3.years and 5.years are absent here.
    // That is why "1.days" is refused for Index and accepted for ObjectStore in the table below.
    const std::string indexValues =
        "Supported values are: [7.days, 15.days, 1.month, 2.months, 3.months, 4.months, 6.months, 1.year, 1.5.years, "
        "2.years, unlimited]";
    const std::string objectValues =
        "Supported values are: [1.days, 3.days, 7.days, 15.days, 1.month, 2.months, 3.months, 4.months, 6.months, "
        "1.year, 1.5.years, 2.years, 3.years, 5.years, unlimited]";
    // Two kinds of refusal are told apart for numeric layers. Plain digits outside the bounds give
    // the range message, even with twenty digits that fit no 64-bit integer. Text that is not made
    // of digits alone, such as "10m" or "-600000", gives the "Unsupported TTL" message instead.
    const struct {
        LayerTypeName type;
        std::string ttl;
        std::string message;
    } cases[] = {
        {LayerTypeName::Stream, "600000", ""},
        {LayerTypeName::Stream, "259200000", ""},
        {LayerTypeName::Stream, "599999", stream},
        {LayerTypeName::Stream, "259200001", stream},
        {LayerTypeName::Stream, "99999999999999999999", stream},
        {LayerTypeName::Stream, "10m", "Unsupported TTL 10m for Stream layer"},
        {LayerTypeName::Stream, "-600000", "Unsupported TTL -600000 for Stream layer"},
        {LayerTypeName::Volatile, "60000", ""},
        {LayerTypeName::Volatile, "604800000", ""},
        {LayerTypeName::Volatile, "59999", vol},
        {LayerTypeName::Volatile, "604800001", vol},
        {LayerTypeName::Volatile, "7.days", "Unsupported TTL 7.days for Volatile layer"},
        {LayerTypeName::Index, "7.days", ""},
        {LayerTypeName::Index, "1.5.YEARS", ""},
        {LayerTypeName::Index, "1.days", "Unsupported TTL 1.days for index layer\r\n" + indexValues},
        {LayerTypeName::ObjectStore, "1.days", ""},
        {LayerTypeName::ObjectStore, "Unlimited", ""},
        {LayerTypeName::ObjectStore, "600000", "Unsupported TTL 600000 for objectstore layer\r\n" + objectValues},
        {LayerTypeName::Versioned, "whatever", ""},
        {LayerTypeName::InteractiveMap, "", ""},
    };
    // The keyword messages put a literal "\r\n" before the list of values whatever the platform,
    // so LS must not be used in them.
    for (const auto& c : cases) {
        EXPECT_EQ(refusal([&c] { TtlValidator::validateTtl(c.ttl, c.type); }), c.message) << c.ttl;
    }
}

// Tests the full grid of layer type, property and operation. The table holds the accepted
// properties, and whatever it leaves out is expected to be refused, so a property added to the
// enum counts as refused until it is listed here.
TEST(LayerAndDataValidatorsTest, FieldsApplicableToLayerTypes) {
    using P = LayerProperties;
    using T = LayerTypeName;
    // An update accepts fewer properties than an add for most types, and for Volatile none at all,
    // hence its empty second list. ObjectStore accepts TTL in both cases.
    const struct {
        T type;
        std::vector<P> added;    // accepted when a layer is added
        std::vector<P> updated;  // accepted when a layer is updated
    } lists[] = {
        {T::Volatile,
         {P::MAX_MEMORY_POLICY, P::DATA_REDUNDANCY, P::STORAGE_CAPACITY_MB, P::PARTITIONING, P::TTL, P::DIGEST,
          P::CONTENT_TYPE, P::CONTENT_ENCODING, P::SCHEMA},
         {}},
        {T::Stream,
         {P::DATA_IN, P::DATA_OUT, P::PARALLELIZATION, P::TTL, P::CONTENT_TYPE, P::CONTENT_ENCODING, P::SCHEMA},
         {P::DATA_IN, P::DATA_OUT, P::TTL, P::CONTENT_TYPE, P::CONTENT_ENCODING}},
        {T::Versioned, {P::PARTITIONING, P::DIGEST, P::CONTENT_TYPE, P::CONTENT_ENCODING, P::SCHEMA}, {P::DIGEST}},
        {T::ObjectStore, {P::TTL}, {P::TTL}},
        {T::Index,
         {P::TTL, P::INDEX_DEFINITIONS, P::DIGEST, P::CONTENT_TYPE, P::CONTENT_ENCODING, P::SCHEMA},
         {P::DIGEST, P::TTL}},
        {T::InteractiveMap, {P::SEARCHABLE_PROPERTIES, P::SCHEMA}, {P::SEARCHABLE_PROPERTIES}},
    };
    // A linear search is enough for lists this short, and it leaves the rows free to name
    // properties in whatever order reads best.
    auto listed = [](const std::vector<P>& fields, P field) {
        return std::find(fields.begin(), fields.end(), field) != fields.end();
    };
    for (const auto& list : lists) {
        // Walks the enum itself and not the lists, because only that reaches the properties that
        // should be refused.
        for (const P field : base::text::enumValues<P>()) {
            // The two names come from different helpers: enumText gives the option-like spelling
            // of the property, such as "contentType", and enumName gives the identifier of the
            // layer type, such as "ObjectStore". Swapping them would change the expected sentence.
            const std::string refused = "Field " + std::string(base::text::enumText(field)) + " is not applicable to " +
                                        std::string(base::text::enumName(list.type)) + " layer type";
            // The add and update validators share one wording for a refusal, so the same expected
            // text serves both. Capturing by reference is fine, as refusal runs the action before
            // it returns.
            EXPECT_EQ(refusal([&] { OptionalFieldValidator::fieldApplicable(list.type, field); }),
                      listed(list.added, field) ? "" : refused);
            EXPECT_EQ(refusal([&] { LayerUpdateOptionalFieldValidator::fieldApplicable(list.type, field); }),
                      listed(list.updated, field) ? "" : refused);
        }
    }
    // Spelled out in full on purpose: the loop builds its expectation with the enum helpers, so a
    // wrong name from a helper could appear on both sides and go unnoticed. These two literals fix
    // the wording independently of them.
    EXPECT_EQ(refusal([] { OptionalFieldValidator::fieldApplicable(T::ObjectStore, P::CONTENT_TYPE); }),
              "Field contentType is not applicable to ObjectStore layer type");
    EXPECT_EQ(refusal([] { LayerUpdateOptionalFieldValidator::fieldApplicable(T::Stream, P::PARALLELIZATION); }),
              "Field parallelization is not applicable to Stream layer type");
}

// These keywords are matched with their case, unlike the layer options above: "Change", "ALL" and
// "FULL" are refused.
TEST(LayerAndDataValidatorsTest, Subscriptions) {
    auto type = make<SubscriptionTypeValidator>();
    auto area = make<SubscriptionAreaValidator>();
    auto result = make<SubscriptionResultTypeValidator>();
    // Ends without a separator, whereas the area and result texts below end with LS. The
    // comparison is exact, so this difference matters.
    const std::string types = ". Supported values are: [transaction, feature, change]";
    const std::string areas = ". Supported values are <all|wkt[:\"WKT Geometry Object\"]>" + LS;
    const std::string results = ". Supported values are: [short, list, full]" + LS;
    // An area is either "all" or "wkt:" followed by one geometry text. "wkt:" alone is refused for
    // its empty geometry, and "wkt:a:b" for its second colon. The geometry text may contain
    // spaces.
    check({
        {type, "--type", "transaction", ""},
        {type, "--type", "feature", ""},
        {type, "--type", "change", ""},
        {type, "--type", "Change", "Unsupported subscription type: Change" + types},
        {type, "--type", "", "Unsupported subscription type: " + types},
        {area, "--area", "all", ""},
        {area, "--area", "wkt:POINT (1 2)", ""},
        {area, "--area", "ALL", "Unsupported subscription area parameter: ALL" + areas},
        {area, "--area", "wkt:", "Unsupported subscription area parameter: wkt:" + areas},
        {area, "--area", "wkt:a:b", "Unsupported subscription area parameter: wkt:a:b" + areas},
        {area, "--area", "partitions:p1 p2", "Unsupported subscription area parameter: partitions:p1 p2" + areas},
        {result, "--result-type", "short", ""},
        {result, "--result-type", "list", ""},
        {result, "--result-type", "full", ""},
        {result, "--result-type", "FULL", "Unsupported subscription result type: FULL" + results},
    });
}

// A field is written as type:key:value. Only the first two colons divide it, so
// "string:name:a:b:c" has the value "a:b:c". The key must not be empty, but a string value may be.
TEST(LayerAndDataValidatorsTest, IndexFields) {
    auto fields = make<IndexFieldsValidator>();
    // Stands at the front of each refusal. A bad bool adds nothing after it, so the expected text
    // for "bool:flag:True" is this prefix alone, trailing space included.
    const std::string prefix = "Cannot parse --index-fields parameter. ";
    const std::string format = prefix +
                               "Index field type should have the format: "
                               "<bool|int|string|ostreltile|timewindow>:<index-key>:<index-value>";
    // The type name ignores case ("INT" passes) but a bool value does not ("True" is refused). An
    // int must fit 32 bits, so 2147483647 is the last value and 2147483648 fails, while a
    // timewindow has the 64-bit limit.
    check({
        {fields, "--index-fields", "bool:flag:true", ""},
        {fields, "--index-fields", "INT:count:-2147483648", ""},
        {fields, "--index-fields", "ostreltile:tile:2147483647", ""},
        {fields, "--index-fields", "timewindow:time:9223372036854775807", ""},
        {fields, "--index-fields", "string:name:a:b:c", ""},
        {fields, "--index-fields", "string:name:", ""},
        {fields, "--index-fields", "bool:flag:True", prefix},
        {fields, "--index-fields", "int:count:2147483648", prefix + "For input string: \"2147483648\""},
        {fields, "--index-fields", "timewindow:t:1.5", prefix + "For input string: \"1.5\""},
        {fields, "--index-fields", "float:x:1",
         prefix + "Possible index field types are <bool|int|string|ostreltile|timewindow>, found float instead"},
        {fields, "--index-fields", "int:count", format},
        {fields, "--index-fields", "int::1", format},
    });
    // Goes directly to the static value check, where the caller supplies the start of the message.
    // "bad " turns up unchanged in the results, which shows that this function does not add the
    // option name itself.
    const struct {
        IndexType type;
        std::string value;
        std::string message;
    } values[] = {
        {IndexType::Bool, "false", ""},
        {IndexType::Bool, "FALSE", "bad "},
        {IndexType::Int, "x", "bad For input string: \"x\""},
        {IndexType::OstrelTile, "12", ""},
        {IndexType::TimeWindow, "-1", ""},
        {IndexType::String, "anything", ""},
        {IndexType::Unsupported, "anything", ""},
    };
    // Unsupported passes with any text at this level. Refusing an unknown type is the job of the
    // validate call above, as its "float:x:1" row shows, so code that calls this function directly
    // has to sort out the type first.
    for (const auto& c : values) {
        EXPECT_EQ(refusal([&c] { IndexFieldsValidator::validateIndexKeyValue(c.type, c.value, "bad "); }), c.message)
            << c.value;
    }
}

// Most of these options are judged by their form, but a codec schema must exist on disk, so this
// test writes a small real file and names a second one that it never creates.
TEST(LayerAndDataValidatorsTest, DataCommandOptions) {
    // Has to stay in scope until check has run, because the accepted "True:" row needs schema.zip
    // to be there.
    qev::test::TempDir dir;
    const std::string schema = dir.write("schema.zip", "zip").string();
    const std::string missing = (dir.path() / "missing.zip").string();
    auto codec = make<CodecValidator>();
    auto change = make<PartitionChangeValidator>();
    auto path = make<PartitionPathValidator>();
    auto dependency = make<VersionDependencyValidator>();
    // Begins with a space because the option name goes in front of it, which lets the same text
    // serve --decode and --encode.
    const std::string codecFormat = " parameter provided. Expected <true|false:[path/to/schema.zip]>. Provided ";
    const std::string changeFormat =
        "Parameter --change should follow the <startVersion[:endVersion]> structure. Found: ";
    // This text has a literal "\n" where the dependency text below uses LS.
    const std::string pathFormat =
        "Parameter --partitions value should conform to the pattern name:<path-to-file>.\nFound ";
    const std::string dependencyFormat =
        "Cannot parse --dependency parameter. --dependency parameter should have the format: "
        "catalog-zri:version[:direct], where `direct` is either true (default value) or false" +
        LS + "Found: ";
    // Colons inside a value decide how it has to be split. A partition is cut at its first colon,
    // so "p1:C:\data.bin" keeps the drive letter in the path. A dependency has colons in the
    // catalog name too, so its version and flag are found at the end:
    // "zri:local:data:::cat:5:false" gives version 5 and flag false. The catalog part must be a
    // full resource name, hence the refusal of "cat:5". In a version range both numbers must be
    // present once there is a colon, and equal ends such as "0:0" are allowed.
    check({
        {codec, "--decode", "true", ""},
        {codec, "--decode", "FALSE", ""},
        {codec, "--decode", "True:" + schema, ""},
        {codec, "--decode", "yes", "Invalid --decode" + codecFormat + "yes"},
        {codec, "--encode", ":x", "Invalid --encode" + codecFormat + ":x"},
        {codec, "--decode", "true:" + missing, "Invalid path to schema provided " + missing},
        {codec, "--decode", "true:", "Invalid path to schema provided "},
        {change, "--change", "3", ""},
        {change, "--change", "3:7", ""},
        {change, "--change", "0:0", ""},
        {change, "--change", "3:", changeFormat + "3:"},
        {change, "--change", ":7", changeFormat + ":7"},
        {change, "--change", "-1:2", changeFormat + "-1:2"},
        {change, "--change", "1:2:3", changeFormat + "1:2:3"},
        {change, "--change", "a", changeFormat + "a"},
        {path, "--partitions", "p1:data.bin", ""},
        {path, "--partitions", "p1:-", ""},
        {path, "--partitions", "p1:C:\\data.bin", ""},
        {path, "--partitions", "p1", pathFormat + "p1"},
        {path, "--partitions", "p1:", pathFormat + "p1:"},
        {path, "--partitions", ":data.bin", pathFormat + ":data.bin"},
        {dependency, "--dependency", "zri:local:data:::cat:5", ""},
        {dependency, "--dependency", "zri:local:data:::cat:5:false", ""},
        {dependency, "--dependency", "zri:local:data:::cat:5:TRUE", ""},
        {dependency, "--dependency", "zri:local:data:::cat", dependencyFormat + "zri:local:data:::cat"},
        {dependency, "--dependency", "zri:local:data:::cat:x:true", dependencyFormat + "zri:local:data:::cat:x:true"},
        {dependency, "--dependency", "cat:5", dependencyFormat + "cat:5"},
        {dependency, "--dependency", "5", dependencyFormat + "5"},
    });
}

// A schema given together with "false" is accepted but has no effect, so it produces a warning and
// not a refusal. Since validate throws nothing here, the message has to travel through the
// DeferredWarnings object.
TEST(LayerAndDataValidatorsTest, CodecWarnsOfASchemaThatIsNotUsed) {
    qev::test::TempDir dir;
    const std::string schema = dir.write("schema.zip", "zip").string();
    // Declared before the validator, which is given its address, so that it is destroyed after it.
    DeferredWarnings warnings;
    CodecValidator codec(&warnings);
    codec.validate("--decode", "true:" + schema);
    codec.validate("--decode", "false");
    // Taken before the third call. This proves that neither an enabled codec with a schema nor a
    // disabled one without a schema warns, and it leaves the last call as the sole source of the
    // warning expected below.
    EXPECT_TRUE(warnings.take().empty());
    codec.validate("--encode", "false:" + schema);
    EXPECT_EQ(warnings.take(),
              std::vector<std::string>{"--encode parameter will have no effect because it is disabled by user"});
}

// Covers three small grammars whose refusals do not name the option. The search and byte range
// messages repeat the value, while the bounding box ones name the kind of mistake.
TEST(LayerAndDataValidatorsTest, InteractiveMapAndBlobQueries) {
    auto search = make<SearchParamValidator>();
    auto box = make<BoundingBoxValidator>();
    auto range = make<ByteRangeValidator>();
    // Returned when the number of parts is not four. That is checked before the numbers are:
    // "1,2,3," has four parts, the last one empty, so it fails as a bad number and not as a bad
    // format.
    const std::string format = "Bounding box should have the format: west,south,east,north";
    // Covers empty parts, letters, trailing characters as in "4x", and also "nan", which number
    // parsers commonly accept but which no range comparison could judge.
    const std::string number = "Incorrect double value in bounding box.";
    // A filter needs a key, an operator and a value. "p.age>=" is refused, so ">=" is read as one
    // operator and not as ">" with the value "=". Box values may have spaces around them, with 180
    // and 90 as inclusive limits. A byte range needs a start; its end may be left out, or may
    // equal the start as in "5-5", but "9-1" runs backwards. A start too large for an integer gets
    // the ordinary range message and no parse error.
    check({
        {search, "--filter", "p.age>20", ""},
        {search, "--filter", "p.name@>x", ""},
        {search, "--filter", "p.age", "Invalid search param format for value: p.age"},
        {search, "--filter", ">20", "Invalid search param format for value: >20"},
        {search, "--filter", "p.age>=", "Invalid search param format for value: p.age>="},
        {box, "--bbox", "13.082,52.416,13.628,52.626", ""},
        {box, "--bbox", "-180,-90,180,90", ""},
        {box, "--bbox", " 1 , 2 , 3 , 4 ", ""},
        {box, "--bbox", "1,2,3", format},
        {box, "--bbox", "1,2,3,4,5", format},
        {box, "--bbox", "", format},
        {box, "--bbox", "a,2,3,4", number},
        {box, "--bbox", "1,2,3,", number},
        {box, "--bbox", "1,nan,3,4", number},
        {box, "--bbox", "1,2,3,4x", number},
        {box, "--bbox", "-180.1,0,0,0", "Invalid longitude value"},
        {box, "--bbox", "0,0,180.5,0", "Invalid longitude value"},
        {box, "--bbox", "0,-91,0,0", "Invalid latitude value"},
        {box, "--bbox", "0,0,0,90.01", "Invalid latitude value"},
        {range, "--range", "bytes=0-", ""},
        {range, "--range", "bytes=10-200", ""},
        {range, "--range", "bytes=5-5", ""},
        {range, "--range", "bytes=-5", "Invalid byte range. Value: bytes=-5"},
        {range, "--range", "bytes=9-1", "Invalid byte range. Value: bytes=9-1"},
        {range, "--range", "bytes=1-2-3", "Invalid byte range. Value: bytes=1-2-3"},
        {range, "--range", "bytes=1", "Invalid byte range. Value: bytes=1"},
        {range, "--range", "0-10", "Invalid byte range. Value: 0-10"},
        {range, "--range", "bytes=99999999999999999999-", "Invalid byte range. Value: bytes=99999999999999999999-"},
    });
}

}  // namespace
