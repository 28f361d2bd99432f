// The catalog definition file reader: catalog-level keys, layer objects, the overlay and the refusals.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/LineSeparator.h"
#include "platform/cli/config/CatalogParser.h"
#include "platform/cli/exception/ParameterException.h"
#include "support/TempDir.h"

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::config;
namespace model = ostrel::platform::data::client::model;

namespace {

// Checks how a catalog definition in JSON becomes a CatalogParser::Catalog, and with which exact
// words a bad one is refused. The helpers build the text from fragments, write it to a temporary
// file and parse it by path; layers come back as builders and are built before they are compared.
// Refusals take two forms that the tests keep apart: some are wrapped in a message that names the
// file, others reach the caller with their own text alone. The last test lays command line values
// over a parsed file.
const std::string HEAD = R"("name": "n", "summary": "s", "description": "d")";

// The comma is added only when there are more keys, since a trailing one would be malformed JSON.
// With "" the result is an object of just the three required texts.
std::string catalogWith(const std::string& keys) {
    return "{" + HEAD + (keys.empty() ? "" : ", " + keys) + "}";
}

// A layer object of the given type with the keys every type needs, and more keys.
std::string layerOf(const std::string& type, const std::string& keys) {
    // The volume is fixed to durable, so a test of another volume, or of a missing key, has to
    // write its layer out in full.
    return R"({"id": "l", "name": "ln", "summary": "ls", "description": "ld", "layerType": ")" + type +
           R"(", "volume": {"volumeType": "durable"})" + (keys.empty() ? "" : ", " + keys) + "}";
}

std::string catalogWithLayer(const std::string& type, const std::string& keys) {
    return catalogWith(R"("layers": [)" + layerOf(type, keys) + "]");
}

// The two keys that layer types other than objectstore need. It is a fragment without outer
// commas, so whatever follows it has to start with ", ".
const std::string VERSIONED = R"("contentType": "application/json", "partitioning": {"scheme": "generic"})";

// Owns the folder that the written path points into, so it has to outlive the parsing.
struct Files {
    qev::test::TempDir dir;
    // The name is the same for each call, so a later definition takes the place of the earlier
    // one. A path has to be parsed before the next write.
    std::string write(const std::string& content) const { return dir.write("catalog.json", content).string(); }
};

CatalogParser::Catalog read(const Files& files, const std::string& content) {
    return CatalogParser::getCatalogDataFromConfig(files.write(content));
}

// Meant for catalogs with exactly one layer. The checks report a wrong count but do not leave the
// function, because ASSERT macros cannot be used in a function that returns a value.
model::WritableLayer onlyLayer(const CatalogParser::Catalog& catalog) {
    EXPECT_TRUE(catalog.layers.has_value());
    EXPECT_EQ(catalog.layers->size(), 1u);
    return catalog.layers->front().build();
}

// The message of the failure of `action`, with the failure's kind.
template <class Failure>
std::string failure(const std::function<void()>& action) {
    // The wanted kind has to be caught first, since the general handler would take it otherwise.
    // Classes derived from Failure match too.
    try {
        action();
    } catch (const Failure& e) {
        return e.what();
    } catch (const std::exception& e) {
        // The prefix makes the comparison fail while still showing what was thrown instead.
        return std::string("other failure: ") + e.what();
    }
    return "no failure";
}

}  // namespace

TEST(CatalogParserTest, NoPathGivesTheEmptyDescription) {
    const auto catalog = CatalogParser::getCatalogDataFromConfig(std::nullopt);
    // These are optionals, so the test is whether a value is present; a present false would count
    // as well.
    EXPECT_FALSE(catalog.name || catalog.summary || catalog.description || catalog.layers || catalog.tags ||
                 catalog.notificationsEnabled || catalog.marketplaceReady || catalog.automaticVersionDeletion ||
                 catalog.replication);
}

// Unknown keys such as "other", and the catalog's own "id", are skipped without an error.
TEST(CatalogParserTest, ReadsTheCatalogLevelKeys) {
    Files files;
    const auto catalog = read(files, catalogWith(R"("id": "ignored", "other": 1,
        "replication": {"regions": [{"id": "eu", "role": "primary"}, {"id": 5}]},
        "notifications": {"enabled": "TRUE", "x": 1}, "marketplaceReady": false,
        "automaticVersionDeletion": {"numberOfVersionsToKeep": 5, "ttlDays": 30},
        "layers": [], "tags": ["a", "b", "a"])"));
    EXPECT_EQ(catalog.name, "n");
    EXPECT_EQ(catalog.summary, "s");
    EXPECT_EQ(catalog.description, "d");
    ASSERT_TRUE(catalog.replication);
    // The number 5 is taken as the text "5", and a region without a role gets an empty one.
    EXPECT_EQ(catalog.replication->regions,
              (std::set<model::Region>{{"eu", std::string("primary")}, {"5", std::string()}}));
    // The text "TRUE" is accepted as a boolean in any case, while other words are refused, as a
    // later test shows.
    EXPECT_EQ(catalog.notificationsEnabled, true);
    EXPECT_EQ(catalog.marketplaceReady, false);
    // With both keys given, the number of versions wins and the 30 days are dropped.
    EXPECT_EQ(catalog.automaticVersionDeletion, (model::AutomaticVersionDeletion{5, std::nullopt}));
    ASSERT_TRUE(catalog.layers);
    // An empty array is a value of its own and differs from a missing key, which leaves the field
    // unset as in the bare catalog below.
    EXPECT_TRUE(catalog.layers->empty());
    EXPECT_EQ(catalog.tags, (std::set<std::string>{"a", "b"}));

    const auto bare = read(files, catalogWith(""));
    EXPECT_FALSE(bare.layers || bare.tags || bare.replication || bare.automaticVersionDeletion ||
                 bare.notificationsEnabled || bare.marketplaceReady);
}

TEST(CatalogParserTest, ReplicationShapes) {
    Files files;
    // An empty object and an empty region list both mean no replication. Equal regions collapse
    // into one because they are kept in a set, and null texts become empty ones.
    const std::pair<std::string, std::optional<std::set<model::Region>>> cases[] = {
        {R"({})", std::nullopt},
        {R"({"regions": []})", std::nullopt},
        {R"({"regions": [{"id": "a"}]})", std::set<model::Region>{{"a", std::string()}}},
        {R"({"regions": [{"id": "a", "role": "x"}, {"id": "a", "role": "x"}]})",
         std::set<model::Region>{{"a", std::string("x")}}},
        {R"({"regions": [{"id": null, "role": null}]})", std::set<model::Region>{{"", std::string()}}},
    };
    for (const auto& [replication, regions] : cases) {
        const auto catalog = read(files, catalogWith(R"("replication": )" + replication));
        // Ends the test before the next step reads through an optional that may be empty.
        ASSERT_EQ(catalog.replication.has_value(), regions.has_value()) << replication;
        if (regions) {
            EXPECT_EQ(catalog.replication->regions, *regions) << replication;
        }
    }
    // Three regions exceed the limit of two. This failure is an invalid_argument without the
    // file's path in front, so it is not one of the wrapped refusals.
    const auto path =
        files.write(catalogWith(R"("replication": {"regions": [{"id": "a"}, {"id": "b"}, {"id": "c"}]})"));
    EXPECT_EQ(failure<std::invalid_argument>([&] { CatalogParser::getCatalogDataFromConfig(path); }),
              "No more than 2 values (regions) can be passed for replication parameter");
    const auto notObject = files.write(catalogWith(R"("replication": {"regions": ["a"]})"));
    EXPECT_EQ(failure<TypeMismatchException>([&] { CatalogParser::getCatalogDataFromConfig(notObject); }),
              "An element of \"regions\" holds a text, not an object");
}

TEST(CatalogParserTest, AutomaticVersionDeletionTakesOnlyWholeNumbersOfAtLeastOne) {
    Files files;
    // A number written as text, such as "30", is converted. Only one rule is kept, so each
    // expected value has one side empty.
    const std::pair<std::string, model::AutomaticVersionDeletion> accepted[] = {
        {R"({"numberOfVersionsToKeep": 5, "ttlDays": 30})", {5, std::nullopt}},
        {R"({"ttlDays": 30})", {std::nullopt, 30}},
        {R"({"ttlDays": "30"})", {std::nullopt, 30}},
        {R"({"numberOfVersionsToKeep": 1})", {1, std::nullopt}},
    };
    for (const auto& [deletion, expected] : accepted) {
        EXPECT_EQ(read(files, catalogWith(R"("automaticVersionDeletion": )" + deletion)).automaticVersionDeletion,
                  expected)
            << deletion;
    }
    // A value that is no whole number, or below 1, never becomes a destructive rule of 0 versions or days.
    const std::pair<std::string, std::string> refused[] = {
        {R"({"ttlDays": "many"})", R"(JSON key "ttlDays" holds a text many, not a whole number of at least 1)"},
        {R"({"ttlDays": true})", R"(JSON key "ttlDays" holds a boolean true, not a whole number of at least 1)"},
        {R"({"ttlDays": null})", R"(JSON key "ttlDays" holds null, not a whole number of at least 1)"},
        {R"({"numberOfVersionsToKeep": 0})",
         R"(JSON key "numberOfVersionsToKeep" holds a number 0, not a whole number of at least 1)"},
        {R"({"numberOfVersionsToKeep": -3})",
         R"(JSON key "numberOfVersionsToKeep" holds a number -3, not a whole number of at least 1)"},
        {R"({"ttlDays": 7.9})", R"(JSON key "ttlDays" holds a number 7.9, not a whole number of at least 1)"},
        {R"({"numberOfVersionsToKeep": "many", "ttlDays": 30})",
         R"(JSON key "numberOfVersionsToKeep" holds a text many, not a whole number of at least 1)"},
        {R"({})", "Only numberOfVersionsToKeep or ttlDays property is supported"},
        {R"(3)", R"(JSON key "automaticVersionDeletion" holds a number, not an object)"},
    };
    // Each message names the key and the value found. A bad numberOfVersionsToKeep is refused even
    // when a usable ttlDays stands beside it, so there is no fallback to the other rule.
    for (const auto& [deletion, message] : refused) {
        const auto path = files.write(catalogWith(R"("automaticVersionDeletion": )" + deletion));
        // Comparing the whole text also pins the wrapping: the path, one line separator, then the
        // reason.
        EXPECT_EQ(failure<std::runtime_error>([&] { CatalogParser::getCatalogDataFromConfig(path); }),
                  "Couldn't parse the catalog configuration " + path + base::LINE_SEPARATOR + message)
            << deletion;
    }
}

TEST(CatalogParserTest, WrappedRefusalsOfTheCatalogKeys) {
    Files files;
    // Offset 9 is the end of the nine characters in {"name": , where the value is missing.
    // Duplicate keys are refused at any depth, and before the layer's contents are looked at: the
    // layer with two ids lacks its other keys too, yet the duplicate is what gets reported.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"name": "n", "description": "d"})", R"(JSON key "summary" not found)"},
        {R"({"name": "n", "summary": null, "description": "d"})", R"(JSON key "summary" holds null, not a text)"},
        {R"([1])", "The definition is an array, not a JSON object"},
        {R"({"name": )", "malformed JSON near offset 9: incomplete JSON"},
        {R"({"name": "n", "name": "m", "summary": "s", "description": "d"})", R"(Duplicate JSON key "name")"},
        {catalogWith(R"("layers": [{"id": "a", "id": "b"}])"), R"(Duplicate JSON key "id")"},
        {catalogWith(R"("notifications": {})"), R"(JSON key "enabled" not found)"},
        {catalogWith(R"("notifications": {"enabled": "yes"})"),
         R"(JSON key "enabled" holds a text yes, not a boolean)"},
        {catalogWith(R"("marketplaceReady": 1)"), R"(JSON key "marketplaceReady" holds a number 1, not a boolean)"},
        {catalogWith(R"("tags": [1])"), "An array element holds a number, not a text"},
        {catalogWith(R"("tags": "a")"), R"(JSON key "tags" holds a text, not an array)"},
        {catalogWith(R"("layers": {})"), R"(JSON key "layers" holds an object, not an array)"},
    };
    for (const auto& [content, message] : cases) {
        const auto path = files.write(content);
        EXPECT_EQ(failure<std::runtime_error>([&] { CatalogParser::getCatalogDataFromConfig(path); }),
                  "Couldn't parse the catalog configuration " + path + base::LINE_SEPARATOR + message)
            << content;
    }
}

TEST(CatalogParserTest, MissingFileAndStandardInput) {
    Files files;
    // A file that does not exist is reported without the "Couldn't parse" wrapper, since nothing
    // was read.
    const auto missing = (files.dir.path() / "none.json").string();
    EXPECT_EQ(failure<std::runtime_error>([&] { CatalogParser::getCatalogDataFromConfig(missing); }),
              "File " + missing + " does not exist");

    std::istringstream input(catalogWith(R"("tags": ["x"])"));
    // The path "-" stands for standard input, so the stream's buffer is swapped for one that holds
    // the definition.
    auto* saved = std::cin.rdbuf(input.rdbuf());
    const auto catalog = CatalogParser::getCatalogDataFromConfig(std::string("-"));
    // The buffer is put back before the checks, because std::cin would otherwise point into a
    // local object that ends with this test.
    std::cin.rdbuf(saved);
    EXPECT_EQ(catalog.name, "n");
    EXPECT_EQ(catalog.tags, (std::set<std::string>{"x"}));
}

TEST(CatalogParserTest, LayerTypeDispatch) {
    Files files;
    // Type names match in any case, as "Stream" and "VOLATILE" show. Each entry holds the keys its
    // type requires, and the order of the entries is the order in which the results are checked by
    // index.
    const std::pair<std::string, std::string> types[] = {
        {"versioned", VERSIONED},
        {"Stream", VERSIONED + R"(, "streamProperties": {"dataIn": 1024, "dataOut": 4096}, "ttl": 600000)"},
        {"VOLATILE", VERSIONED + R"(, "ttl": "60000", "volatileProperties": {"storageCapacityMb": 100})"},
        {"index", VERSIONED + R"(, "indexProperties": {"ttl": "1.YEAR", "indexDefinitions": [
            {"type": "OstrelTile", "name": "tile", "zoomLevel": 12}, {"type": "timewindow", "name": "t",
            "duration": 3600000}, {"type": "int", "name": "i"}, {"type": "int", "name": "i"}]})"},
        {"objectstore", R"("partitioning": {"scheme": "nonsense"})"},
        {"interactivemap", VERSIONED + R"(, "interactiveMapProperties": {"searchableProperties": ["b", "a", "b"]})"},
    };
    std::vector<model::LayerType> types_read;
    for (const auto& [type, keys] : types) {
        const auto layer = onlyLayer(read(files, catalogWithLayer(type, keys)));
        EXPECT_EQ(layer.id, "l");
        // The durable volume comes from layerOf, so it is the same for each type.
        EXPECT_EQ(layer.volume, model::Volume(model::DurableVolume{}));
        types_read.push_back(layer.layerType);
    }
    EXPECT_EQ(types_read[0], model::LayerType(model::VersionedLayerType{}));
    EXPECT_EQ(types_read[1], model::LayerType(model::StreamLayerType{600000, model::StreamProperties(1024, 4096)}));
    // The lifetime was given as the text "60000" and is converted to a number.
    EXPECT_EQ(types_read[2].asVolatile().ttl, 60000);
    // The file names no redundancy, so MultiInstance is the default.
    EXPECT_EQ(types_read[2].asVolatile().volatileProperties,
              (model::VolatileProperties{model::DataRedundancy::MultiInstance, 100}));
    const auto& index = types_read[3].asIndex();
    // Written as "1.YEAR" in the file: the case is ignored here as well.
    EXPECT_EQ(index.ttl, model::Ttl(model::Ttl::OneYear));
    // The second definition of "i" is dropped as a duplicate and the others keep their order. The
    // zoom level belongs to the tile index and the duration to the time window.
    EXPECT_EQ(index.indexDefinitions,
              (std::vector<model::IndexDefinition>{{"tile", model::IndexType::OstrelTile, std::nullopt, 12},
                                                   {"t", model::IndexType::TimeWindow, 3600000},
                                                   {"i", model::IndexType::Int}}));
    // The partitioning scheme "nonsense" causes no failure, so partitioning is not interpreted for
    // an object store.
    EXPECT_EQ(types_read[4], model::LayerType(model::ObjectStoreLayerType{}));
    // The input was b, a, b; the names come back sorted and without the duplicate.
    EXPECT_EQ(types_read[5].asInteractiveMap().interactiveMapProperties->searchableProperties,
              (std::vector<std::string>{"a", "b"}));

    // An object store needs neither a content type nor partitioning; fixed values stand in for
    // both.
    const auto objectStore = onlyLayer(read(files, catalogWithLayer("objectstore", "")));
    EXPECT_EQ(objectStore.partitioning, model::PartitioningType(model::NoPartitioning{}));
    EXPECT_EQ(objectStore.contentType, "unsupported");
}

TEST(CatalogParserTest, LayerKeys) {
    Files files;
    // Sets the optional keys together. The spelling in the file differs from the model in places:
    // "GZIP", "sha-256" and "crc-32c" map to gzip, SHA256 and CRC32C.
    const auto layer = onlyLayer(read(files, catalogWithLayer("versioned", R"("contentType": "text/plain",
        "partitioning": {"scheme": "OstrelTile", "tileLevels": [12, 14]}, "contentEncoding": "GZIP",
        "tags": ["t"], "billingTags": ["b"], "coverage": {"adminAreas": ["DE"]},
        "schema": {"zri": "zri:ostrel:schema::org:a:b:1"}, "digest": "sha-256", "crc": "crc-32c",
        "versionedLayerProperties": {"extends": {"layerId": "base", "catalogZri": "zri:ostrel:data::org:c"}})")));
    EXPECT_EQ(layer.contentType, "text/plain");
    EXPECT_EQ(layer.partitioning, model::PartitioningType(model::OstrelTilePartitioning{{12, 14}}));
    EXPECT_EQ(layer.contentEncoding, model::ContentEncoding::gzip);
    EXPECT_EQ(layer.tags, (std::set<std::string>{"t"}));
    EXPECT_EQ(layer.billingTags, (std::set<std::string>{"b"}));
    EXPECT_EQ(layer.coverage, (model::Coverage{{"DE"}}));
    EXPECT_EQ(layer.schema->zri.toString(), "zri:ostrel:schema::org:a:b:1");
    EXPECT_EQ(layer.digest, model::DigestAlgorithm::SHA256);
    EXPECT_EQ(layer.crc, model::CrcAlgorithm::CRC32C);
    const auto& extension = layer.layerType.asVersioned().properties->extends;
    ASSERT_TRUE(extension);
    EXPECT_EQ(extension->layerId, "base");
    EXPECT_EQ(extension->catalogZri.toString(), "zri:ostrel:data::org:c");
    // Without the key the base version stays unset, which is not the same as version 0 in the next
    // case.
    EXPECT_FALSE(extension->baseVersion);

    const auto based = onlyLayer(read(files, catalogWithLayer("versioned", VERSIONED + R"(,
        "versionedLayerProperties": {"extends": {"layerId": "b", "catalogZri": "zri:ostrel:data::org:c",
        "baseVersion": "0"}})")));
    // The text "0" is converted, and zero is kept as a real version.
    EXPECT_EQ(based.layerType.asVersioned().properties->extends->baseVersion, 0);

    // Written out in full because layerOf would add a durable volume. The empty partitioning
    // object has no scheme and gives no partitioning.
    const auto volatileVolume = onlyLayer(read(files, catalogWith(R"("layers": [{"id": "l", "name": "n",
        "summary": "s", "description": "d", "layerType": "versioned", "contentType": "c", "partitioning": {},
        "volume": {"volumeType": "Volatile", "maxMemoryPolicy": "failOnWrite"}}])")));
    EXPECT_EQ(volatileVolume.volume, model::Volume(model::VolatileVolume{model::MaxMemoryPolicy::failOnWrite}));
    EXPECT_EQ(volatileVolume.partitioning, model::PartitioningType(model::NoPartitioning{}));

    const auto parallel = onlyLayer(
        read(files, catalogWithLayer("stream", VERSIONED + R"(, "streamProperties": {"parallelization": 4})")));
    // With parallelization alone, both throughput values are -1, which marks them as not given.
    EXPECT_EQ(parallel.layerType.asStream().streamProperties, model::StreamProperties(-1, -1, 4));
    const auto longKeys = onlyLayer(read(files, catalogWithLayer("stream", VERSIONED + R"(, "streamProperties":
        {"dataInThroughputKbps": 1.9, "dataOutThroughputKbps": "2", "parallelization": 3})")));
    // The long key names set the same fields as dataIn and dataOut. Here 1.9 is cut to 1, whereas
    // the version deletion rule refuses a fraction.
    EXPECT_EQ(longKeys.layerType.asStream().streamProperties, model::StreamProperties(1, 2, 3));
}

TEST(CatalogParserTest, WrappedRefusalsOfLayerObjects) {
    Files files;
    // Each layer is meant to fail for one reason. Near misses matter most: "CRC-32" against the
    // accepted "crc-32c", and "1.years" against "1.year". An object store refuses the content type
    // that the other types require. The TTL message has a fixed "\r\n" inside, while the separator
    // after the path is the platform's.
    const std::pair<std::string, std::string> cases[] = {
        {catalogWithLayer("blob", VERSIONED), "Invalid layer type. Value: blob"},
        {catalogWith(R"("layers": [{"id": "l", "name": "n", "summary": "s", "description": "d"}])"),
         "Layer description is missing layerType"},
        {catalogWithLayer("versioned", R"("partitioning": {})"), R"(JSON key "contentType" not found)"},
        {catalogWithLayer("versioned", R"("contentType": "c")"), R"(JSON key "partitioning" not found)"},
        {catalogWithLayer("objectstore", R"("contentType": "c")"),
         "Content-type field is not supported for ObjectStore layer"},
        {catalogWithLayer("versioned", R"("contentType": "c", "partitioning": {"scheme": "quad"})"),
         "Invalid partitioning scheme. Value: quad"},
        {catalogWithLayer("versioned", VERSIONED + R"(, "schema": {})"), "Schema does not contain ZRI field"},
        {catalogWithLayer("versioned", VERSIONED + R"(, "crc": "CRC-32")"), "Invalid CRC key value: CRC-32"},
        {catalogWith(R"("layers": [{"id": "l", "name": "n", "summary": "s", "description": "d",
            "layerType": "versioned", "volume": {}}])"),
         "Volume description does not contain volumeType field"},
        {catalogWith(R"("layers": [{"id": "l", "name": "n", "summary": "s", "description": "d",
            "layerType": "versioned", "volume": {"volumeType": "cold"}}])"),
         "Invalid volume type. Value: cold"},
        {catalogWithLayer("stream", VERSIONED + R"(, "ttl": "soon")"),
         R"(JSON key "ttl" holds a text soon, not a whole number)"},
        {catalogWithLayer("versioned", VERSIONED + R"(, "versionedLayerProperties": {"extends": {"layerId": "b",
            "catalogZri": "zri:ostrel:data::org:c", "baseVersion": "latest"}})"),
         R"(JSON key "baseVersion" holds a text latest, not a whole number of at least 0)"},
        // Unknown words are refused, never replaced by a default.
        {catalogWithLayer("index", VERSIONED + R"(, "indexProperties": {"ttl": "1.years",
            "indexDefinitions": [{"type": "int", "name": "i"}]})"),
         "Unsupported TTL 1.years for index layer\r\nSupported values are: [7.days, 15.days, 1.month, 2.months, "
         "3.months, 4.months, 6.months, 1.year, 1.5.years, 2.years, unlimited]"},
        {catalogWithLayer("index", VERSIONED + R"(, "indexProperties": {"ttl": "7.days",
            "indexDefinitions": [{"type": "geo", "name": "i"}]})"),
         "Unsupported index type geo. Supported values are: [bool, int, string, ostreltile, timewindow, "
         "unsupported]"},
        {catalogWithLayer("versioned", VERSIONED + R"(, "contentEncoding": "zip")"),
         R"(JSON key "contentEncoding" holds a text zip, not a supported content encoding. Supported values are: [gzip])"},
        {catalogWithLayer("versioned", VERSIONED + R"(, "contentEncoding": null)"),
         R"(JSON key "contentEncoding" holds null, not a supported content encoding. Supported values are: [gzip])"},
        {catalogWithLayer("index", VERSIONED + R"(, "indexProperties": {"ttl": "7.days",
            "indexDefinitions": [{"type": "ostreltile", "name": "i"}]})"),
         R"(JSON key "zoomLevel" not found)"},
    };
    for (const auto& [content, message] : cases) {
        const auto path = files.write(content);
        // The failure has to be a runtime_error; another kind would come back with the "other
        // failure: " prefix and not match.
        EXPECT_EQ(failure<std::runtime_error>([&] { CatalogParser::getCatalogDataFromConfig(path); }),
                  "Couldn't parse the catalog configuration " + path + base::LINE_SEPARATOR + message)
            << content;
    }
}

TEST(CatalogParserTest, UnwrappedRefusalsOfLayerObjects) {
    Files files;
    // Returns the text of whatever was thrown, so these checks pin the message and not the type.
    // As the whole text is compared, a wrapper naming the file would make them fail.
    const auto refusal = [&files](const std::string& type, const std::string& keys) {
        const auto path = files.write(catalogWithLayer(type, keys));
        try {
            CatalogParser::getCatalogDataFromConfig(path);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    // The hyphen is required: "sha-256" was accepted above and "SHA256" is not.
    EXPECT_EQ(refusal("versioned", VERSIONED + R"(, "digest": "SHA256")"),
              "Invalid digest algorithm. Possible values are: <md5|sha-1|sha-256>" + std::string(base::LINE_SEPARATOR) +
                  "Passed value was: SHA256");
    // One short and one long key do not form a pair, so 1024 and 4096 count as incomplete and the
    // result is the same as for an empty object.
    EXPECT_EQ(refusal("stream", VERSIONED + R"(, "streamProperties": {"dataIn": 1024, "dataOutThroughputKbps": 4096})"),
              "requirement failed: (dataIn/dataOut or dataInThroughputKbps/dataOutThroughputKbps) or "
              "parallelization is a required property");
    EXPECT_EQ(refusal("stream", VERSIONED + R"(, "streamProperties": {})"),
              "requirement failed: (dataIn/dataOut or dataInThroughputKbps/dataOutThroughputKbps) or "
              "parallelization is a required property");
    // The layer has no indexProperties at all, and the message names the first thing missed inside
    // it.
    EXPECT_EQ(refusal("index", VERSIONED), "indexDefinitions is a required property.");
    EXPECT_EQ(refusal("volatile", VERSIONED + R"(, "volatileProperties": {})"),
              "storageCapacityMb is a required property.");
    // The capacity is given so that the check gets as far as the redundancy word.
    EXPECT_EQ(refusal("volatile", VERSIONED + R"(, "volatileProperties": {"storageCapacityMb": 1,
        "dataRedundancy": "double"})"),
              "Unsupported data redundancy option double");
    // Tile levels have to be JSON numbers. The text "12" is refused here, although a ttl given as
    // text is converted.
    EXPECT_EQ(
        failure<TypeMismatchException>([&] {
            CatalogParser::getCatalogDataFromConfig(files.write(catalogWithLayer(
                "versioned", R"("contentType": "c", "partitioning": {"scheme": "ostreltile", "tileLevels": ["12"]})")));
        }),
        "An element of \"tileLevels\" holds a text, not a 32-bit whole number");
    EXPECT_EQ(failure<TypeMismatchException>([&] {
                  CatalogParser::getCatalogDataFromConfig(
                      files.write(catalogWithLayer("versioned", VERSIONED + R"(, "digest": 1)")));
              }),
              "JSON key \"digest\" holds a number, not a text");
    // The kind is MissingValueException even though the key is there with a wrong type. At catalog
    // level the same mistake is a wrapped refusal with other words.
    EXPECT_EQ(failure<MissingValueException>([&] {
                  CatalogParser::getCatalogDataFromConfig(
                      files.write(catalogWithLayer("versioned", VERSIONED + R"(, "tags": "t")")));
              }),
              "JSON key \"tags\" must hold an array of texts");
    // A missing list gives the same kind of message as one of the wrong type.
    EXPECT_EQ(failure<MissingValueException>([&] {
                  CatalogParser::getCatalogDataFromConfig(
                      files.write(catalogWithLayer("versioned", VERSIONED + R"(, "coverage": {})")));
              }),
              "JSON key \"adminAreas\" must hold an array of texts");
    EXPECT_EQ(failure<TypeMismatchException>(
                  [&] { CatalogParser::getCatalogDataFromConfig(files.write(catalogWith(R"("layers": [1])"))); }),
              "An element of \"layers\" holds a number, not an object");
}

TEST(CatalogParserTest, CommandLineValuesOverlayTheFile) {
    Files files;
    // Not const, because the overlay writes into this object.
    auto fromFile = read(files, catalogWith(R"("tags": ["f"], "marketplaceReady": true, "layers": [])"));
    CatalogParser::Catalog fromCommandLine;
    fromCommandLine.summary = "cli summary";
    // An empty set is still a value given on the command line, so it replaces the tag "f" from the
    // file.
    fromCommandLine.tags = std::set<std::string>{};
    fromCommandLine.notificationsEnabled = true;
    // Two layers that must not reach the result: layers are taken from the file alone.
    fromCommandLine.layers = std::vector<model::WritableLayer::Builder>(2);
    const auto& merged = CatalogParser::updateCatalogData(fromFile, fromCommandLine);
    // The result is a reference to the first argument, so that object has to stay alive as long as
    // the result is used.
    EXPECT_EQ(&merged, &fromFile);
    EXPECT_EQ(merged.name, "n");
    EXPECT_EQ(merged.summary, "cli summary");
    EXPECT_EQ(merged.tags, std::set<std::string>{});
    EXPECT_EQ(merged.notificationsEnabled, true);
    // Nothing was given for this field on the command line, so the file's value stays, as does the
    // name.
    EXPECT_EQ(merged.marketplaceReady, true);
    ASSERT_TRUE(merged.layers);
    // Still the file's empty list, not the two builders from the other side.
    EXPECT_TRUE(merged.layers->empty());
}
