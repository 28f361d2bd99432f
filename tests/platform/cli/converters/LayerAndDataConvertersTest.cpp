// The converters of the catalog, layer and data command options, alone and through the option parser.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/converters/BoundingBoxConverter.h"
#include "platform/cli/converters/ByteRangeConverter.h"
#include "platform/cli/converters/CodecConverter.h"
#include "platform/cli/converters/CrcAlgorithmDefinitionsConverter.h"
#include "platform/cli/converters/DataInOutConverter.h"
#include "platform/cli/converters/DataRedundancyConverter.h"
#include "platform/cli/converters/DigestConverter.h"
#include "platform/cli/converters/DigestMap.h"
#include "platform/cli/converters/IndexDefinitionsConverter.h"
#include "platform/cli/converters/IndexFieldsConverter.h"
#include "platform/cli/converters/PartitioningTypeConverter.h"
#include "platform/cli/converters/SearchParamConverter.h"
#include "platform/cli/converters/SubscriptionAreaConverter.h"
#include "platform/cli/converters/VersionDependencyConverter.h"
#include "platform/cli/converters/VersionedLayerContextConverter.h"
#include "platform/cli/converters/VersionedLayerExtensionConverter.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/ByteRangeValidator.h"
#include "platform/cli/validators/StorageCapacityValidator.h"

using namespace ostrel::platform::cli;
namespace model = ostrel::platform::data::client::model;
namespace geojson = ostrel::platform::data::client::geojson;
namespace areas = ostrel::platform::cli::notification::model;
using ostrel::zri::ZRI;

namespace {

const std::string LS = base::LINE_SEPARATOR;

// The message of the ParameterException the conversion raises, or "" when it raises none.
template <typename C>
std::string refusal(const C& converter, const std::string& value) {
    // Only ParameterException is turned into text. Any other exception leaves the helper and fails
    // the calling test, so a converter that lets a foreign exception through is noticed.
    try {
        converter.convert(value);
    } catch (const ParameterException& e) {
        return e.what();
    }
    return "";
}

// Each accepted text gives its value; each refused text gives its message.
template <typename C, typename T>
void check(const C& converter, const std::vector<std::pair<std::string, T>>& accepted,
           const std::vector<std::pair<std::string, std::string>>& refused) {
    for (const auto& [text, expected] : accepted) {
        // The first conversion is there only to see whether the text is refused. An unexpected
        // refusal then shows up as a readable message, and the remaining cases still run.
        const std::string message = refusal(converter, text);
        EXPECT_EQ(message, "") << text;
        if (message.empty()) {
            // The second conversion gives the value to compare. A plain == inside EXPECT_TRUE asks
            // no more of the type than equality, so the input text is added to tell which case
            // failed.
            EXPECT_TRUE(converter.convert(text) == expected) << text;
        }
    }
    for (const auto& [text, message] : refused) {
        // An accepted text yields "" here, which differs from every expected message in the
        // tables, so a missing refusal fails too.
        EXPECT_EQ(refusal(converter, text), message) << text;
    }
}

TEST(LayerAndDataConvertersTest, LayerAlgorithmsAndRedundancy) {
    // Case is ignored but the hyphen is required: crc-32c is accepted and CRC32C is not.
    check(CrcAlgorithmDefinitionsConverter(),
          std::vector<std::pair<std::string, model::CrcAlgorithm>>{{"CRC-32C", model::CrcAlgorithm::CRC32C},
                                                                   {"crc-32c", model::CrcAlgorithm::CRC32C}},
          {{"CRC32C", "Invalid --crc parameter value: CRC32C"}, {"", "Invalid --crc parameter value: "}});
    // The refused text comes after the line separator, so for an empty input the message simply
    // ends there.
    const std::string digestFailure =
        "Invalid digest algorithm. Possible values are: <md5|sha-1|sha-256>" + LS + "Passed value was: ";
    // As with the checksum, letter case does not matter and the hyphen does: Sha-1 passes, SHA1
    // and sha256 fail.
    check(DigestConverter(),
          std::vector<std::pair<std::string, model::DigestAlgorithm>>{{"md5", model::DigestAlgorithm::MD5},
                                                                      {"Sha-1", model::DigestAlgorithm::SHA1},
                                                                      {"SHA-256", model::DigestAlgorithm::SHA256}},
          {{"SHA1", digestFailure + "SHA1"}, {"sha256", digestFailure + "sha256"}, {"", digestFailure}});
    EXPECT_EQ(DigestMap::formatValues(), "<md5|sha-1|sha-256>");
    // Unlike the two algorithm options, these names must match in case as well, so Single-Instance
    // is refused.
    check(DataRedundancyConverter(),
          std::vector<std::pair<std::string, model::DataRedundancy>>{
              {"single-instance", model::DataRedundancy::SingleInstance},
              {"multi-instance", model::DataRedundancy::MultiInstance}},
          {{"Single-Instance", "Invalid data redundancy. Value: Single-Instance"},
           {"SingleInstance", "Invalid data redundancy. Value: SingleInstance"}});
}

TEST(LayerAndDataConvertersTest, Throughputs) {
    const std::string failure = "Invalid value for dataIn/dataOut parameter: ";
    // Results are in kilobytes, and a bare number means megabytes. The expected figures are the
    // megabytes times 1024, rounded to the nearest hundred: 4 gives 4096 and so 4100, 5 gives 5120
    // and so 5100, 1 gives 1024 and so 1000. Values in KB are taken unrounded, up to the largest
    // 64-bit integer. 9007199254740992 is 2^53, and times 1024 it would be 2^63, one more than
    // that integer can hold, so it is refused.
    check(DataInOutConverter(),
          std::vector<std::pair<std::string, std::int64_t>>{{"1", 1000},
                                                            {"4", 4100},
                                                            {"0", 0},
                                                            {"2MB", 2000},
                                                            {"2mb", 2000},
                                                            {"5", 5100},
                                                            {"500KB", 500},
                                                            {"500kb", 500},
                                                            {"0KB", 0},
                                                            {"9223372036854775807KB", 9223372036854775807LL}},
          {{"", failure},
           {"1.5MB", failure + "1.5MB"},
           {"-1", failure + "-1"},
           {"10 KB", failure + "10 KB"},
           {"KB", failure + "KB"},
           {"1GB", failure + "1GB"},
           {"9007199254740992", failure + "9007199254740992"}});
}

TEST(LayerAndDataConvertersTest, PartitioningAndIndexDefinitions) {
    // Builds the expected tile partitioning; an empty list stands for a type given without levels.
    const auto tiles = [](std::vector<std::int32_t> levels) {
        return model::PartitioningType(model::OstrelTilePartitioning{std::move(levels)});
    };
    // Levels keep the order typed, so 12,1 is not sorted. They must fit a signed 32-bit integer,
    // which 2147483648 exceeds by one, and an empty level between two commas is refused. The
    // generic type takes no levels at all.
    check(PartitioningTypeConverter(),
          std::vector<std::pair<std::string, model::PartitioningType>>{{"generic", model::Partitioning::Generic},
                                                                       {"GENERIC", model::Partitioning::Generic},
                                                                       {"ostreltile", tiles({})},
                                                                       {"OstrelTile:12,1", tiles({12, 1})}},
          {{"generic:1", "Invalid partitioning schema. Value: generic:1"},
           {"ostreltile:a", "Invalid partitioning schema. Value: ostreltile:a"},
           {"ostreltile:1,,2", "Invalid partitioning schema. Value: ostreltile:1,,2"},
           {"ostreltile:2147483648", "Invalid partitioning schema. Value: ostreltile:2147483648"},
           {"heretile", "Invalid partitioning schema. Value: heretile"}});
    // The meaning of the third part depends on the type: for timewindow it is the duration, for
    // ostreltile the zoom level. That is why the tile case leaves the duration unset before giving
    // 8. A bool index has no third part, so flag:bool:1 is refused.
    check(IndexDefinitionsConverter(),
          std::vector<std::pair<std::string, model::IndexDefinition>>{
              {"ingest:TimeWindow:3600000", {"ingest", model::IndexType::TimeWindow, 3600000}},
              {"tile:ostreltile:8", {"tile", model::IndexType::OstrelTile, std::nullopt, 8}},
              {"flag:bool", {"flag", model::IndexType::Bool}}},
          {{"flag:bool:1",
            "--index-definitions parameter should have the format: "
            "index-name:<bool|int|string|ostreltile|timewindow>[:duration][:zoom-level]" +
                LS + "Found: flag:bool:1"}});
}

TEST(LayerAndDataConvertersTest, ExtensionsContextsAndDependencies) {
    const ZRI catalog = ZRI::fromString("zri:local:data:::cat");
    const std::string extendsFormat =
        "--extends parameter should have the format: catalog-zri,layer-id[,baseVersion]" + LS + "Found: ";
    // The base version is optional and stays unset when left out. An empty layer, a version that
    // is not a number and a fourth part all give the format message. In the last case the shape is
    // right but the catalog name is not, so the message comes from the check of the name and
    // quotes just cat.
    check(VersionedLayerExtensionConverter(),
          std::vector<std::pair<std::string, model::VersionedLayerExtension>>{
              {"zri:local:data:::cat,base", {catalog, "base", std::nullopt}},
              {"zri:local:data:::cat,base,7", {catalog, "base", 7}}},
          {{"zri:local:data:::cat", extendsFormat + "zri:local:data:::cat"},
           {"zri:local:data:::cat,", extendsFormat + "zri:local:data:::cat,"},
           {"zri:local:data:::cat,base,x", extendsFormat + "zri:local:data:::cat,base,x"},
           {"zri:local:data:::cat,base,1,2", extendsFormat + "zri:local:data:::cat,base,1,2"},
           {"cat,base",
            "requirement failed: a resource name must begin with \"zri:\" "
            "(zri:<partition>:<service>:<region>:<account>:<resource>), but was [cat]"}});
    const std::string allowed = ". Allowed values are: default, extension, super";
    // Letter case is ignored. Text made of spaces counts as empty and gets the message for an
    // empty value, not the one for an unknown value.
    check(VersionedLayerContextConverter(),
          std::vector<std::pair<std::string, model::VersionedLayerContext>>{
              {"default", model::VersionedLayerContext::DEFAULT},
              {"Extension", model::VersionedLayerContext::EXTENSION},
              {"SUPER", model::VersionedLayerContext::SUPER}},
          {{"", "Versioned layer context cannot be empty" + allowed},
           {"  ", "Versioned layer context cannot be empty" + allowed},
           {"base", "Invalid value for versioned layer context: \"base\"" + allowed}});
    // The catalog name contains colons itself, so the version and the direct flag have to be told
    // apart from the name's own parts. Without a flag the dependency is direct, and version 0 is
    // valid.
    check(VersionDependencyConverter(),
          std::vector<std::pair<std::string, model::VersionDependency>>{
              {"zri:local:data:::cat:5", {catalog, 5, true}},
              {"zri:local:data:::cat:5:false", {catalog, 5, false}},
              {"zri:local:data:::cat:0:true", {catalog, 0, true}}},
          {{"zri:local:data:::cat:five",
            "Cannot parse --dependency parameter. --dependency parameter should have the format: "
            "catalog-zri:version[:direct], where `direct` is either true (default value) or false" +
                LS + "Found: zri:local:data:::cat:five"}});
}

TEST(LayerAndDataConvertersTest, SubscriptionAreasIndexFieldsAndCodecs) {
    areas::SubscriptionAreaInWKT wkt;
    wkt.wkt = "POINT (1 2)";
    areas::SubscriptionAreaInPartitions partitions;
    // Partitions are held in a set, so neither the order typed nor the doubled space in "p2  p1"
    // affects the comparison.
    partitions.partitions = std::set<std::string>{"p1", "p2"};
    // Without a known prefix the text is refused, even if it looks like a partition name; this
    // message ends with a line separator.
    check(SubscriptionAreaConverter(),
          std::vector<std::pair<std::string, areas::SubscriptionAreaKind>>{
              {"all", areas::SubscriptionAreaAll{}}, {"wkt:POINT (1 2)", wkt}, {"partitions:p2  p1", partitions}},
          {{"p1",
            "Unsupported subscription area parameter: p1. Supported values are <all|wkt[:\"WKT Geometry "
            "Object\"]>" +
                LS}});
    check(IndexFieldsConverter(),
          std::vector<std::pair<std::string, IndexField>>{
              {"INT:count:12", {model::IndexType::Int, "count", "12"}},
              {"string:url:http://x:80", {model::IndexType::String, "url", "http://x:80"}},
              {"float:x:1", {model::IndexType::Unsupported, "x", "1"}}},
          {{"int:count",
            "Cannot parse --index-fields parameter. Index field type should have the format: "
            "<bool|int|string|ostreltile|timewindow>:<index-key>:<index-value>"}});
    // Nothing is refused here: a first part other than true, such as yes, simply gives false. The
    // path begins after the first colon and keeps later ones, which a Windows drive such as C:
    // needs.
    check(CodecConverter(),
          std::vector<std::pair<std::string, Codec>>{{"true", {true, std::nullopt}},
                                                     {"TRUE:C:\\schemas\\s.zip", {true, "C:\\schemas\\s.zip"}},
                                                     {"false:s.zip", {false, "s.zip"}},
                                                     {"yes", {false, std::nullopt}}},
          {});
}

TEST(LayerAndDataConvertersTest, InteractiveMapAndBlobQueries) {
    using geojson::SearchOperator;
    // The operator found first in the text decides, so p.expr=a>b compares for equality with a>b.
    // Two-character operators have to be tried before their first character alone; otherwise
    // p.age>=20 would become > with the value =20. A comma list stays one text, and a missing
    // value is refused.
    check(
        SearchParamConverter(),
        std::vector<std::pair<std::string, geojson::SearchParam>>{
            {"p.age>20", {"p.age", SearchOperator::GREATER_THAN, "20"}},
            {"p.age>=20", {"p.age", SearchOperator::GREATER_THAN_EQUAL, "20"}},
            {"p.age<=20", {"p.age", SearchOperator::LESS_THAN_EQUAL, "20"}},
            {"p.name!=x", {"p.name", SearchOperator::NOT_EQUAL, "x"}},
            {"p.tags@>a", {"p.tags", SearchOperator::CONTAINS, "a"}},
            {"p.departmentId=123,456", {"p.departmentId", SearchOperator::EQUAL, "123,456"}},
            {"p.expr=a>b", {"p.expr", SearchOperator::EQUAL, "a>b"}}},
        {{"", "Invalid search param format for value: "}, {"p.age=", "Invalid search param format for value: p.age="}});
    // The four numbers are west, south, east and north, divided by commas, and may be written with
    // an exponent: -1e1 is -10.
    check(BoundingBoxConverter(),
          std::vector<std::pair<std::string, geojson::BoundingBox>>{
              {"13.082,52.416,13.628,52.626", {13.082, 52.416, 13.628, 52.626}}, {"-1e1,0,1,2", {-10, 0, 1, 2}}},
          {{"1;2;3;4", "Bounding box should have the format: west,south,east,north"}});
    // A range with nothing after the dash is open-ended, so bytes=0- has an offset and no last
    // byte.
    check(ByteRangeConverter(),
          std::vector<std::pair<std::string, model::ByteRange>>{{"bytes=0-", model::ByteRange::fromOffset(0)},
                                                                {"bytes=10-200", model::ByteRange::fromRange(10, 200)}},
          {{"bytes=a-", "Invalid byte range. Value: bytes=a-"}});
}

// Named on options, the converters and validators fill the option or refuse the command line.
TEST(LayerAndDataConvertersTest, ThroughTheOptionParser) {
    // The options store their results in these two variables through references, so both must
    // outlive every parser that declare returns.
    std::optional<model::ByteRange> range;
    std::vector<std::string> capacities;
    // Builds a new set of options for each command line, so no parser is used twice. The two
    // variables are shared, though, and may still hold values from an earlier parse.
    auto declare = [&range, &capacities]() {
        CommandOptions options;
        // The converter makes the range from the text, and the validator judges the converted
        // value.
        options.option("--range", range, std::make_shared<ByteRangeConverter>()).validateWith<ByteRangeValidator>();
        options.option("--storage-capacity", capacities).validateWith<StorageCapacityValidator>();
        return options;
    };
    declare().parse({"--range", "bytes=3-9", "--storage-capacity", "100,200"});
    // Comparing the optional with a plain range also fails when the option was left unset.
    EXPECT_EQ(range, model::ByteRange::fromRange(3, 9));
    // The one argument 100,200 is divided at the comma into two entries, which stay texts.
    EXPECT_EQ(capacities, (std::vector<std::string>{"100", "200"}));
    // Both texts are well formed but break a rule on values: a range must not end before it
    // starts, and 150 is not a multiple of the step of 100, although 100 beside it is fine.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--range", "bytes=9-3"}, "Invalid byte range. Value: bytes=9-3"},
        {{"--storage-capacity", "100,150"},
         "--storage-capacity should be in range from 100 to 21000 megabytes with an increment step of 100"},
    };
    for (const auto& [args, message] : refused) {
        try {
            declare().parse(args);
            // Reached only when the command line was accepted; naming the first argument tells
            // which case it was.
            ADD_FAILURE() << args.front() << " accepted";
        } catch (const ParameterException& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

}  // namespace
