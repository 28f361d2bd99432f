// "catalog layer update" and "catalog layer show" in process against the fake configuration API.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LayerFakeCatalog.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/layer/Show.h"
#include "platform/cli/commands/catalog/layer/Update.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"
#include "support/OutputLines.h"

namespace layer_update_show_test {

namespace {

using namespace ostrel::platform::cli;
using namespace qev::test::layer;
using commands::catalog::layer::Show;
using commands::catalog::layer::Update;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;
using ::testing::Not;

namespace json = boost::json;

// Runs the update and show commands for catalog layers and checks the refusals, the patch requests
// sent and the printed text. LayerUpdate owns the harness and the fake catalog, LayerShow adds a
// way to run show on the same two, and LayerShowForms serves a longer list of layers. Documents
// are served before a command runs; afterwards a test reads the result and what the catalog
// recorded. The registry gets the catalog group alone, so the arguments start with that word. A
// few tests skip the command line and call Update or Show directly.
void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
}

// Ends with code 22 and not with a full reset, because the commands' output is compared character
// by character.
std::string bold(const std::string& text) {
    return "\x1B[1m" + text + "\x1B[22m";
}
// Pads inside the bold codes, so the value starts at a fixed column. Text as long as the width or
// longer gets no padding at all, which also keeps the unsigned subtraction from wrapping. With 20,
// streamProperties gets 4 spaces; the nested labels of a stream layer use 30.
std::string label(const std::string& text, std::size_t width = 20) {
    return bold(text.size() < width ? text + std::string(width - text.size(), ' ') : text);
}

// One layer of each type; the versioned and index layers without a digest, "digested" with one.
const std::string kLayers =
    layerDoc("v1", "versioned") + "," +
    layerDoc("s1", "stream",
             R"(,"ttl":3600000,"streamProperties":{"dataInThroughputKbps":1000,)"
             R"("dataOutThroughputKbps":4100,"parallelization":2})") +
    "," +
    layerDoc("i1", "index", R"(,"indexProperties":{"ttl":"1.month","indexDefinitions":[{"name":"a","type":"int"}]})") +
    "," + layerDoc("vol", "volatile", R"(,"ttl":60000)") + "," +
    layerDoc("digested", "versioned", R"(,"digest":"MD5")") + "," +
    layerDoc("o1", "objectstore", R"(,"objectStoreProperties":{"ttl":"unlimited"})");

// Base of the show fixtures as well, so a change to its members or its served layers reaches the
// tests of both commands.
class LayerUpdate : public ::testing::Test {
protected:
    // Runs before each test, so a test starts with the layers as written in kLayers. Tests that
    // change a reply do it after this.
    void SetUp() override { catalog_.documents({catalogDoc(3, kLayers)}); }
    // Puts the flags after the catalog and the layer. Flags that take several values, such as
    // --tags a b, therefore end the line or meet another flag, and cannot swallow the two
    // positional arguments.
    CommandRun update(const std::string& layer, const std::vector<std::string>& flags) const {
        std::vector<std::string> all{"catalog", "layer", "update", kCatalog, layer};
        all.insert(all.end(), flags.begin(), flags.end());
        return harness_.run(all);
    }

    // Must stay above catalog_: members are initialised in the order of declaration, and catalog_
    // is constructed from this harness.
    CommandHarness harness_{families};
    FakeCatalog catalog_{harness_};
};

// Every case has to fail before anything is sent. The exit code tells two kinds of refusal apart:
// 3 where the layer's type or state, or a check in the running command, rejects the edit, and 1
// where the option is rejected as an argument.
TEST_F(LayerUpdate, RefusalsLeaveTheLayerUntouched) {
    // The message is a part of the error text, not the whole of it, so a case may name just the
    // option concerned.
    struct Case {
        std::string layer;
        std::vector<std::string> flags;
        int exitCode;
        std::string message;
    };
    // The bounds agree with their words: 10 * 60 * 1000 is 600000 and 3 * 24 * 60 * 60 * 1000 is
    // 259200000.
    const std::string streamRange = "--ttl should be in range from 600000 (10 min) to 259200000 (3 days) milliseconds";
    // A stream layer takes its TTL in milliseconds, so 7.days is unsupported there and 60000 falls
    // below the lower bound. An index layer takes words, but not 1.years. A digest can be given to
    // a versioned layer that has none, yet not changed on the layer that already has MD5. Layer
    // names are matched with their letter case, so V1 is not found. An empty content encoding
    // exits with 3, while an empty name exits with 1.
    const std::vector<Case> cases = {
        {"v1", {"--ttl", "7.days"}, 3, "Field ttl is not applicable to Versioned layer type"},
        {"s1", {"--ttl", "7.days"}, 3, "Unsupported TTL 7.days for Stream layer"},
        {"s1", {"--ttl", "60000"}, 3, streamRange},
        {"i1", {"--ttl", "1.years"}, 3, "Unsupported TTL 1.years for index layer"},
        {"s1", {"--digest", "sha-256"}, 3, "Field digest is not applicable to Stream layer type"},
        {"v1", {"--content-type", "text/plain"}, 3, "Field contentType is not applicable to Versioned layer type"},
        {"i1", {"--content-type", "text/plain"}, 3, "Field contentType is not applicable to Index layer type"},
        {"vol", {"--searchable-properties", "p"}, 3, "Field searchableProperties is not applicable to Volatile"},
        // The first inapplicable option in the check order is the one named.
        {"v1",
         {"--content-type", "x", "--data-in", "1MB"},
         3,
         "Field dataIn is not applicable to Versioned layer type"},
        {"digested", {"--digest", "sha-256"}, 3, "requirement failed: digest cannot be changed"},
        {"V1", {"--name", "x"}, 3, "Specified layer not found"},
        {"s1", {"--content-encoding", ""}, 3, "--content-encoding"},
        {"vol", {"--data-redundancy", "single-instance"}, 1, "--data-redundancy"},
        {"v1", {"--name", ""}, 1, "--name parameter cannot be empty"},
        {"v1", {"--digest", "sha-3"}, 1, "sha-3"},
    };
    // Expectations that do not stop the test let the remaining cases run after a failure.
    for (const auto& c : cases) {
        const CommandRun result = update(c.layer, c.flags);
        // Names the layer and its flags in a failure, since several cases share a layer and differ
        // in their flags alone.
        const std::string what = c.layer + " " + ::testing::PrintToString(c.flags);
        EXPECT_EQ(result.exitCode, c.exitCode) << what << "\n" << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << what;
    }
    // Checked once after the loop, so a patch sent by any of the cases would show up here.
    EXPECT_TRUE(catalog_.patches().empty());
}

// Successful edits: option words are normalised on the way into the body, and each run sends
// exactly one patch, even when no option was given.
TEST_F(LayerUpdate, EditsSentForEachType) {
    // The expected text lists the members to look for; others in the sent body are allowed.
    struct Case {
        std::string layer;
        std::vector<std::string> flags;
        std::string expected;  // members of the sent body, as JSON
    };
    // Numbers are compared in their serialized form. 500KB is sent as the floating-point 500,
    // which Boost.JSON writes as 5E2, so a plain 500 here would not match. The outgoing rate was
    // not given and keeps the layer's 4100, written 4.1E3. Case is normalised: GZIP becomes gzip,
    // md5 becomes MD5. The object store case expects no member, so it checks success and the
    // single patch. The last case has no flags and still sends the present name and summary.
    const std::vector<Case> cases = {
        {"s1",
         {"--ttl", "3600000", "--data-in", "500KB", "--content-encoding", "GZIP", "--tags", "a", "b"},
         R"({"ttl":3600000,"streamProperties":{"dataInThroughputKbps":5E2,"dataOutThroughputKbps":4.1E3},)"
         R"("contentEncoding":"gzip","tags":["a","b"]})"},
        {"i1", {"--ttl", "7.DAYS", "--digest", "sha-256"}, R"({"digest":"SHA-256"})"},
        {"v1", {"--digest", "md5", "--summary", "New"}, R"({"digest":"MD5","summary":"New"})"},
        {"o1", {"--ttl", "3.days"}, R"({})"},
        {"vol", {"--name", "Renamed", "--coverage", "DE"}, R"({"name":"Renamed","coverage":{"adminAreas":["DE"]}})"},
        {"v1", {}, R"({"name":"n","summary":"s"})"},
    };
    for (const auto& c : cases) {
        // The catalog keeps the patches of all earlier cases, so the check needs the number from
        // before this run.
        const std::size_t before = catalog_.patches().size();
        const CommandRun result = update(c.layer, c.flags);
        const std::string what = c.layer + " " + ::testing::PrintToString(c.flags);
        // Stops at a failed run, as the checks below would then look at an older patch or at none.
        ASSERT_EQ(result.exitCode, 0) << what << "\n" << result.err;
        // The layer's name is printed without styles, unlike the ZRI in the subscription commands.
        EXPECT_EQ(result.out, "Layer " + c.layer + " has been updated\n") << what;
        const auto patches = catalog_.patches();
        // Has to be an assertion that stops the test: back() on an empty vector is undefined. It
        // also catches a run that sends two patches.
        ASSERT_EQ(patches.size(), before + 1) << what;
        // The layer's name is the last part of the path, so a patch sent to another layer fails
        // here.
        EXPECT_EQ(patches.back().path, kCatalogPath + "/layers/" + c.layer);
        const json::value body = json::parse(patches.back().body);
        // Refers into body, which therefore has to stay alive for the rest of the iteration.
        const json::object& sent = body.as_object();
        // Parsed like the sent body, so that both sides are serialized by the same rules and
        // spaces or number spelling in the table do not matter.
        const json::value expected = json::parse(c.expected);
        // Goes through the expected members alone. Members the command sends in addition are not
        // compared, such as the index layer's TTL for 7.DAYS.
        for (const auto& member : expected.as_object()) {
            // Comes before at(), which would throw for a missing member and hide which one it was;
            // the message shows the whole body instead.
            ASSERT_TRUE(sent.contains(member.key())) << what << ": " << member.key() << " in " << json::serialize(sent);
            // Serialized text tells an integer from a floating-point number of the same value, and
            // it takes the order of nested members into account: the incoming rate has to precede
            // the outgoing one.
            EXPECT_EQ(json::serialize(sent.at(member.key())), json::serialize(member.value())) << what;
        }
    }
    // Quiet suppresses the confirmation completely, with no newline left over.
    const CommandRun quiet = update("v1", {"--quiet", "--name", "q"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out, "");
}

// A catalog that does not exist has an exit code of its own, 4, while a missing layer in an
// existing catalog gives 3.
TEST_F(LayerUpdate, MissingCatalogIsExitFour) {
    // Replaces the answer to the existence request only; the documents from SetUp are still
    // served.
    catalog_.platform().on("HEAD", kCatalogPath, support::Reply::json("", 404));
    const CommandRun result = update("v1", {"--name", "x"});
    EXPECT_EQ(result.exitCode, 4);
    // The leading space shows that something precedes the words, without fixing what it is.
    EXPECT_THAT(result.err, HasSubstr(" does not exist"));
    // The existence request comes first, so after its 404 no catalog document may be read although
    // one is available.
    EXPECT_EQ(catalog_.reads(), 0u);
}

// The lookup takes the type name as it appears in the refusals, such as Versioned layer type, not
// the lower-case word of the layer document.
TEST(LayerUpdaters, ChosenByTheExactTypeName) {
    using U = Update::LayerUpdater;
    EXPECT_EQ(Update::getLayer("Index"), U::INDEX);
    EXPECT_EQ(Update::getLayer("Stream"), U::STREAM);
    EXPECT_EQ(Update::getLayer("Versioned"), U::VERSIONED);
    EXPECT_EQ(Update::getLayer("InteractiveMap"), U::INTERACTIVEMAP);
    EXPECT_EQ(Update::getLayer("ObjectStore"), U::OBJECTSTORE);
    EXPECT_EQ(Update::getLayer("Volatile"), U::VOLATILE);
    // The lower-case spelling used in layer documents is not recognised. It gives UNDEFINED
    // instead of an exception, so a caller has to deal with that value.
    EXPECT_EQ(Update::getLayer("index"), U::UNDEFINED);
    // UNDEFINED has a printable name as well, so layerType() can be called on the result of a
    // failed lookup.
    EXPECT_EQ(Update::layerType(U::UNDEFINED), "UNDEFINED");
}

// Inherits the catalog and its SetUp. GoogleTest does not repeat the tests of LayerUpdate for a
// derived fixture.
class LayerShow : public LayerUpdate {
protected:
    // Leaving the flags out gives the verbose form; the layer stands before the flags, as in
    // update().
    CommandRun show(const std::string& layer, const std::vector<std::string>& flags = {}) const {
        std::vector<std::string> all{"catalog", "layer", "show", kCatalog, layer};
        all.insert(all.end(), flags.begin(), flags.end());
        return harness_.run(all);
    }
};

// Spells out the whole text of a layer with nested properties, so order, blank lines and
// indentation are all fixed.
TEST_F(LayerShow, StreamLayerVerbose) {
    const CommandRun result = show("s1");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // As wide as a label, so the nested labels start in the column where the values of the outer
    // ones do.
    const std::string indent(20, ' ');
    // Stream properties open with an empty value and two lines holding nothing but the indent.
    // Nested values begin at column 20 + 30 = 50. The outgoing rate comes before the incoming one,
    // the reverse of the document, and the TTL follows as a bare number of milliseconds. Empty tag
    // lists are printed as a placeholder instead of being left out. A blank line separates the
    // hint, which for stream layers names the stream command and not the partition list.
    const std::string expected =
        "Details of the s1 layer:\n"
        "\n" +
        label("ID") +
        "s1"
        "\n" +
        label("name") +
        "n"
        "\n" +
        label("summary") +
        "s"
        "\n" +
        label("description") +
        "d"
        "\n" +
        label("layerType") +
        "stream"
        "\n" +
        label("partitioning") +
        "generic"
        "\n" +
        label("partitioningScheme") +
        "generic"
        "\n" +
        label("volume") +
        "durable"
        "\n" +
        label("contentType") +
        "application/x-protobuf"
        "\n" +
        label("tags") +
        "<empty>"
        "\n" +
        label("billingTags") +
        "<empty>"
        "\n" +
        label("created") +
        "2021-03-04T05:06:07Z"
        "\n" +
        label("streamProperties") + "\n" + indent + "\n" + indent + "\n" + indent + label("dataOut", 30) +
        "4100KB(4.0MB)"
        "\n" +
        indent + label("dataIn", 30) +
        "1000KB(1.0MB)"
        "\n" +
        indent + label("parallelization", 30) +
        "2"
        "\n" +
        label("TTL") +
        "3600000"
        "\n\n"
        "Use " +
        bold("qev catalog layer stream get " + kCatalog + " s1") + " to download partitions from the stream layer.\n";
    EXPECT_EQ(result.out, expected);
}

// Covers what differs by type: the table of an index layer, the heading of an object store, the
// digest line and the closing hint.
TEST_F(LayerShow, IndexObjectStoreAndVersionedHints) {
    const CommandRun index = show("i1");
    ASSERT_EQ(index.exitCode, 0) << index.err;
    // The index TTL moves up to the level of the other labels, and the definitions follow as a
    // small table. Its first column is 15 wide, both for the heading and for the grey cell. The
    // document's int is printed as Int.
    EXPECT_THAT(index.out, HasSubstr("\n" + label("TTL") + "1.month\n" + label("indexDefinitions") + "\n" +
                                     bold("type           ") + bold("name") + "\n\x1B[90mInt            \x1B[0ma"));
    // Since TTL and definitions stand on their own, the name of the object that holds them in the
    // document must not appear.
    EXPECT_THAT(index.out, Not(HasSubstr("indexProperties")));
    // Index layers point to the partition list, whereas the stream layer's hint is for fetching
    // data.
    EXPECT_THAT(index.out, HasSubstr("Use " + bold("qev catalog layer partition list " + kCatalog + " i1") +
                                     " to display information about partitions\n"));

    const CommandRun store = show("o1");
    ASSERT_EQ(store.exitCode, 0) << store.err;
    // The heading has 21 characters, one more than the label width, so it is printed without
    // padding. The TTL below it is not indented.
    EXPECT_THAT(store.out, HasSubstr("\n" + bold("objectStoreProperties") + "\n" + label("TTL") + "unlimited\n"));

    const CommandRun digested = show("digested");
    ASSERT_EQ(digested.exitCode, 0) << digested.err;
    // The leading newline makes sure that digest starts a line of its own and is not the end of
    // another label.
    EXPECT_THAT(digested.out, HasSubstr("\n" + label("digest") + "MD5"));
}

// Also separates two failures: an unknown layer gives 3, an unknown catalog 4.
TEST_F(LayerShow, QuietJsonAndMissingLayers) {
    const CommandRun quiet = show("s1", {"--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    // Layer type and partitioning scheme with a space between them, then a blank line that belongs
    // to the output.
    EXPECT_EQ(quiet.out, "stream generic\n\n");

    const CommandRun asJson = show("s1", {"--json"});
    ASSERT_EQ(asJson.exitCode, 0) << asJson.err;
    // Parsed first, so output that is not JSON fails here by an exception before any member is
    // read.
    const json::value parsed = json::parse(asJson.out);
    const json::object& shown = parsed.as_object();
    EXPECT_EQ(shown.at("id").as_string(), "s1");
    EXPECT_EQ(shown.at("layerType").as_string(), "stream");
    // Six characters hold the brace, the newline and the four spaces of the first indent, enough
    // to tell the indented form from JSON on one line.
    EXPECT_EQ(asJson.out.substr(0, 6), "{\n    ");

    // The loop variable is a std::string, so each literal is converted and can be joined with +
    // below. S1 differs from the existing s1 in letter case alone.
    for (const std::string missing : {"S1", "nothing"}) {
        const CommandRun result = show(missing);
        EXPECT_EQ(result.exitCode, 3);
        // The message repeats the name as typed.
        EXPECT_THAT(result.err, HasSubstr("A layer " + missing + " doesn't exist"));
    }
    // Changes the answer for all later runs of this test, so it stays behind the checks that need
    // the catalog.
    catalog_.platform().on("HEAD", kCatalogPath, support::Reply::json("", 404));
    // The layer s1 is still in the served document, so the 4 can only come from the existence
    // request.
    EXPECT_EQ(show("s1").exitCode, 4);
}

// Layers of every type with the optional parts of a layer set: tile levels, a schema, coverage, tags, an encoding, a
// CRC, an extended layer, volatile properties and a volume with its memory policy.
const std::string kRichLayers =
    R"({"id":"m1","layerType":"interactivemap","volume":{"volumeType":"durable"},)"
    R"("partitioning":{"scheme":"ostreltile","tileLevels":[12,14]},"name":"Map","summary":"s","description":"d",)"
    R"("contentType":"application/geo+json","contentEncoding":"gzip","crc":"crc32c","tags":["x","y"],)"
    R"("billingTags":["b1"],"coverage":{"adminAreas":["DE","FR"]},"schema":{"zri":"zri:ostrel:schema::g:a:1"},)"
    R"("interactiveMapProperties":{"searchableProperties":["a","b"]},)" +
    kCreated + "}," +
    layerDoc("x1", "versioned",
             R"(,"versionedLayerProperties":{"extends":{"catalogZri":"zri:ostrel:data:::base","layerId":"b1"}})") +
    "," +
    R"({"id":"vp","layerType":"volatile","volume":{"volumeType":"volatile","maxMemoryPolicy":"failOnWrite"},)"
    R"("partitioning":{"scheme":"generic"},"name":"n","summary":"s","description":"d",)"
    R"("contentType":"application/octet-stream","ttl":60000,)"
    R"("volatileProperties":{"dataRedundancy":"single-instance","storageCapacityMb":100},)" +
    kCreated + "}";

// Takes over show() and replaces the served catalog, which leaves the simpler layers of the other
// fixtures as they are.
class LayerShowForms : public LayerShow {
protected:
    // Overrides the inherited SetUp without calling it, so kLayers is listed again; the comma
    // joins the two fragments into one list.
    void SetUp() override { catalog_.documents({catalogDoc(3, kLayers + "," + kRichLayers)}); }
};

// The exact text of every form of every kind of layer, on a terminal and into a pipe.
TEST_F(LayerShowForms, EveryLayerInEveryForm) {
    // The flag is empty for the verbose form. The terminal setting matters to that form, which is
    // listed once with it and once without.
    struct Case {
        std::string layer;
        std::string flag;
        bool terminal;
        std::string out;
    };
    // Each layer has four cases: verbose on a terminal, verbose into a pipe, quiet and JSON. The
    // two verbose texts differ in escape codes alone. JSON order depends on the members present:
    // digested has one member more than v1, and volume moves from second place to behind tags. The
    // scheme is repeated as partitioningScheme, which the document of m1 does not contain.
    // Volatile properties are printed as compact JSON on one line, while the memory policy of vp
    // appears in the JSON form only. When a case changes, its whole text has to be replaced.
    const std::vector<Case> cases = {
        {"v1", "", true,
         "Details of the v1 layer:\n"
         "\n"
         "\x1B[1mID                  \x1B[22mv1\n"
         "\x1B[1mname                \x1B[22mn\n"
         "\x1B[1msummary             \x1B[22ms\n"
         "\x1B[1mdescription         \x1B[22md\n"
         "\x1B[1mlayerType           \x1B[22mversioned\n"
         "\x1B[1mpartitioning        \x1B[22mgeneric\n"
         "\x1B[1mpartitioningScheme  \x1B[22mgeneric\n"
         "\x1B[1mvolume              \x1B[22mdurable\n"
         "\x1B[1mcontentType         \x1B[22mapplication/x-protobuf\n"
         "\x1B[1mtags                \x1B[22m<empty>\n"
         "\x1B[1mbillingTags         \x1B[22m<empty>\n"
         "\x1B[1mcreated             \x1B[22m2021-03-04T05:06:07Z\n"
         "\n"
         "Use \x1B[1mqev catalog layer partition list zri:ostrel:data:::demo v1\x1B[22m to display information about "
         "partitions\n"},
        {"v1", "", false,
         "Details of the v1 layer:\n"
         "\n"
         "ID                  v1\n"
         "name                n\n"
         "summary             s\n"
         "description         d\n"
         "layerType           versioned\n"
         "partitioning        generic\n"
         "partitioningScheme  generic\n"
         "volume              durable\n"
         "contentType         application/x-protobuf\n"
         "tags                <empty>\n"
         "billingTags         <empty>\n"
         "created             2021-03-04T05:06:07Z\n"
         "\n"
         "Use qev catalog layer partition list zri:ostrel:data:::demo v1 to display information about partitions\n"},
        {"v1", "--quiet", true,
         "versioned generic\n"
         "\n"},
        {"v1", "--json", true,
         "{\n"
         "    \"summary\": \"s\",\n"
         "    \"volume\": {\"volumeType\": \"durable\"},\n"
         "    \"layerType\": \"versioned\",\n"
         "    \"billingTags\": [],\n"
         "    \"created\": \"2021-03-04T05:06:07Z\",\n"
         "    \"name\": \"n\",\n"
         "    \"description\": \"d\",\n"
         "    \"partitioning\": {\"scheme\": \"generic\"},\n"
         "    \"partitioningScheme\": \"generic\",\n"
         "    \"id\": \"v1\",\n"
         "    \"contentType\": \"application/x-protobuf\",\n"
         "    \"tags\": []\n"
         "}\n"},
        {"s1", "", true,
         "Details of the s1 layer:\n"
         "\n"
         "\x1B[1mID                  \x1B[22ms1\n"
         "\x1B[1mname                \x1B[22mn\n"
         "\x1B[1msummary             \x1B[22ms\n"
         "\x1B[1mdescription         \x1B[22md\n"
         "\x1B[1mlayerType           \x1B[22mstream\n"
         "\x1B[1mpartitioning        \x1B[22mgeneric\n"
         "\x1B[1mpartitioningScheme  \x1B[22mgeneric\n"
         "\x1B[1mvolume              \x1B[22mdurable\n"
         "\x1B[1mcontentType         \x1B[22mapplication/x-protobuf\n"
         "\x1B[1mtags                \x1B[22m<empty>\n"
         "\x1B[1mbillingTags         \x1B[22m<empty>\n"
         "\x1B[1mcreated             \x1B[22m2021-03-04T05:06:07Z\n"
         "\x1B[1mstreamProperties    \x1B[22m\n"
         "                    \n"
         "                    \n"
         "                    \x1B[1mdataOut                       \x1B[22m4100KB(4.0MB)\n"
         "                    \x1B[1mdataIn                        \x1B[22m1000KB(1.0MB)\n"
         "                    \x1B[1mparallelization               \x1B[22m2\n"
         "\x1B[1mTTL                 \x1B[22m3600000\n"
         "\n"
         "Use \x1B[1mqev catalog layer stream get zri:ostrel:data:::demo s1\x1B[22m to download partitions from the "
         "stream layer.\n"},
        {"s1", "", false,
         "Details of the s1 layer:\n"
         "\n"
         "ID                  s1\n"
         "name                n\n"
         "summary             s\n"
         "description         d\n"
         "layerType           stream\n"
         "partitioning        generic\n"
         "partitioningScheme  generic\n"
         "volume              durable\n"
         "contentType         application/x-protobuf\n"
         "tags                <empty>\n"
         "billingTags         <empty>\n"
         "created             2021-03-04T05:06:07Z\n"
         "streamProperties    \n"
         "                    \n"
         "                    \n"
         "                    dataOut                       4100KB(4.0MB)\n"
         "                    dataIn                        1000KB(1.0MB)\n"
         "                    parallelization               2\n"
         "TTL                 3600000\n"
         "\n"
         "Use qev catalog layer stream get zri:ostrel:data:::demo s1 to download partitions from the stream layer.\n"},
        {"s1", "--quiet", true,
         "stream generic\n"
         "\n"},
        {"s1", "--json", true,
         "{\n"
         "    \"summary\": \"s\",\n"
         "    \"layerType\": \"stream\",\n"
         "    \"streamProperties\": {\n"
         "        \"dataOut\": 4100,\n"
         "        \"parallelization\": 2,\n"
         "        \"dataIn\": 1000\n"
         "    },\n"
         "    \"created\": \"2021-03-04T05:06:07Z\",\n"
         "    \"description\": \"d\",\n"
         "    \"partitioningScheme\": \"generic\",\n"
         "    \"ttl\": 3600000,\n"
         "    \"tags\": [],\n"
         "    \"volume\": {\"volumeType\": \"durable\"},\n"
         "    \"billingTags\": [],\n"
         "    \"name\": \"n\",\n"
         "    \"partitioning\": {\"scheme\": \"generic\"},\n"
         "    \"id\": \"s1\",\n"
         "    \"contentType\": \"application/x-protobuf\"\n"
         "}\n"},
        {"i1", "", true,
         "Details of the i1 layer:\n"
         "\n"
         "\x1B[1mID                  \x1B[22mi1\n"
         "\x1B[1mname                \x1B[22mn\n"
         "\x1B[1msummary             \x1B[22ms\n"
         "\x1B[1mdescription         \x1B[22md\n"
         "\x1B[1mlayerType           \x1B[22mindex\n"
         "\x1B[1mpartitioning        \x1B[22mgeneric\n"
         "\x1B[1mpartitioningScheme  \x1B[22mgeneric\n"
         "\x1B[1mvolume              \x1B[22mdurable\n"
         "\x1B[1mcontentType         \x1B[22mapplication/x-protobuf\n"
         "\x1B[1mtags                \x1B[22m<empty>\n"
         "\x1B[1mbillingTags         \x1B[22m<empty>\n"
         "\x1B[1mcreated             \x1B[22m2021-03-04T05:06:07Z\n"
         "\x1B[1mTTL                 \x1B[22m1.month\n"
         "\x1B[1mindexDefinitions    \x1B[22m\n"
         "\x1B[1mtype           \x1B[22m\x1B[1mname\x1B[22m\n"
         "\x1B[90mInt            \x1B[0ma\n"
         "\n"
         "Use \x1B[1mqev catalog layer partition list zri:ostrel:data:::demo i1\x1B[22m to display information about "
         "partitions\n"},
        {"i1", "", false,
         "Details of the i1 layer:\n"
         "\n"
         "ID                  i1\n"
         "name                n\n"
         "summary             s\n"
         "description         d\n"
         "layerType           index\n"
         "partitioning        generic\n"
         "partitioningScheme  generic\n"
         "volume              durable\n"
         "contentType         application/x-protobuf\n"
         "tags                <empty>\n"
         "billingTags         <empty>\n"
         "created             2021-03-04T05:06:07Z\n"
         "TTL                 1.month\n"
         "indexDefinitions    \n"
         "type           name\n"
         "Int            a\n"
         "\n"
         "Use qev catalog layer partition list zri:ostrel:data:::demo i1 to display information about partitions\n"},
        {"i1", "--quiet", true,
         "index generic\n"
         "\n"},
        {"i1", "--json", true,
         "{\n"
         "    \"summary\": \"s\",\n"
         "    \"layerType\": \"index\",\n"
         "    \"indexProperties\": {\n"
         "        \"indexDefinitions\": [{\n"
         "            \"name\": \"a\",\n"
         "            \"type\": \"Int\"\n"
         "        }],\n"
         "        \"ttl\": \"1.month\"\n"
         "    },\n"
         "    \"created\": \"2021-03-04T05:06:07Z\",\n"
         "    \"description\": \"d\",\n"
         "    \"partitioningScheme\": \"generic\",\n"
         "    \"tags\": [],\n"
         "    \"volume\": {\"volumeType\": \"durable\"},\n"
         "    \"billingTags\": [],\n"
         "    \"name\": \"n\",\n"
         "    \"partitioning\": {\"scheme\": \"generic\"},\n"
         "    \"id\": \"i1\",\n"
         "    \"contentType\": \"application/x-protobuf\"\n"
         "}\n"},
        {"vol", "", true,
         "Details of the vol layer:\n"
         "\n"
         "\x1B[1mID                  \x1B[22mvol\n"
         "\x1B[1mname                \x1B[22mn\n"
         "\x1B[1msummary             \x1B[22ms\n"
         "\x1B[1mdescription         \x1B[22md\n"
         "\x1B[1mlayerType           \x1B[22mvolatile\n"
         "\x1B[1mpartitioning        \x1B[22mgeneric\n"
         "\x1B[1mpartitioningScheme  \x1B[22mgeneric\n"
         "\x1B[1mvolume              \x1B[22mdurable\n"
         "\x1B[1mcontentType         \x1B[22mapplication/x-protobuf\n"
         "\x1B[1mtags                \x1B[22m<empty>\n"
         "\x1B[1mbillingTags         \x1B[22m<empty>\n"
         "\x1B[1mcreated             \x1B[22m2021-03-04T05:06:07Z\n"
         "\x1B[1mTTL                 \x1B[22m60000\n"
         "\n"
         "Use \x1B[1mqev catalog layer partition list zri:ostrel:data:::demo vol\x1B[22m to display information about "
         "partitions\n"},
        {"vol", "", false,
         "Details of the vol layer:\n"
         "\n"
         "ID                  vol\n"
         "name                n\n"
         "summary             s\n"
         "description         d\n"
         "layerType           volatile\n"
         "partitioning        generic\n"
         "partitioningScheme  generic\n"
         "volume              durable\n"
         "contentType         application/x-protobuf\n"
         "tags                <empty>\n"
         "billingTags         <empty>\n"
         "created             2021-03-04T05:06:07Z\n"
         "TTL                 60000\n"
         "\n"
         "Use qev catalog layer partition list zri:ostrel:data:::demo vol to display information about partitions\n"},
        {"vol", "--quiet", true,
         "volatile generic\n"
         "\n"},
        {"vol", "--json", true,
         "{\n"
         "    \"summary\": \"s\",\n"
         "    \"layerType\": \"volatile\",\n"
         "    \"created\": \"2021-03-04T05:06:07Z\",\n"
         "    \"description\": \"d\",\n"
         "    \"partitioningScheme\": \"generic\",\n"
         "    \"ttl\": 60000,\n"
         "    \"tags\": [],\n"
         "    \"volume\": {\"volumeType\": \"durable\"},\n"
         "    \"billingTags\": [],\n"
         "    \"name\": \"n\",\n"
         "    \"partitioning\": {\"scheme\": \"generic\"},\n"
         "    \"id\": \"vol\",\n"
         "    \"contentType\": \"application/x-protobuf\"\n"
         "}\n"},
        {"digested", "", true,
         "Details of the digested layer:\n"
         "\n"
         "\x1B[1mID                  \x1B[22mdigested\n"
         "\x1B[1mname                \x1B[22mn\n"
         "\x1B[1msummary             \x1B[22ms\n"
         "\x1B[1mdescription         \x1B[22md\n"
         "\x1B[1mlayerType           \x1B[22mversioned\n"
         "\x1B[1mpartitioning        \x1B[22mgeneric\n"
         "\x1B[1mpartitioningScheme  \x1B[22mgeneric\n"
         "\x1B[1mvolume              \x1B[22mdurable\n"
         "\x1B[1mcontentType         \x1B[22mapplication/x-protobuf\n"
         "\x1B[1mtags                \x1B[22m<empty>\n"
         "\x1B[1mbillingTags         \x1B[22m<empty>\n"
         "\x1B[1mcreated             \x1B[22m2021-03-04T05:06:07Z\n"
         "\x1B[1mdigest              \x1B[22mMD5\n"
         "\n"
         "Use \x1B[1mqev catalog layer partition list zri:ostrel:data:::demo digested\x1B[22m to display information "
         "about partitions\n"},
        {"digested", "", false,
         "Details of the digested layer:\n"
         "\n"
         "ID                  digested\n"
         "name                n\n"
         "summary             s\n"
         "description         d\n"
         "layerType           versioned\n"
         "partitioning        generic\n"
         "partitioningScheme  generic\n"
         "volume              durable\n"
         "contentType         application/x-protobuf\n"
         "tags                <empty>\n"
         "billingTags         <empty>\n"
         "created             2021-03-04T05:06:07Z\n"
         "digest              MD5\n"
         "\n"
         "Use qev catalog layer partition list zri:ostrel:data:::demo digested to display information about "
         "partitions\n"},
        {"digested", "--quiet", true,
         "versioned generic\n"
         "\n"},
        {"digested", "--json", true,
         "{\n"
         "    \"summary\": \"s\",\n"
         "    \"layerType\": \"versioned\",\n"
         "    \"created\": \"2021-03-04T05:06:07Z\",\n"
         "    \"description\": \"d\",\n"
         "    \"partitioningScheme\": \"generic\",\n"
         "    \"tags\": [],\n"
         "    \"volume\": {\"volumeType\": \"durable\"},\n"
         "    \"billingTags\": [],\n"
         "    \"name\": \"n\",\n"
         "    \"digest\": \"MD5\",\n"
         "    \"partitioning\": {\"scheme\": \"generic\"},\n"
         "    \"id\": \"digested\",\n"
         "    \"contentType\": \"application/x-protobuf\"\n"
         "}\n"},
        {"o1", "", true,
         "Details of the o1 layer:\n"
         "\n"
         "\x1B[1mID                  \x1B[22mo1\n"
         "\x1B[1mname                \x1B[22mn\n"
         "\x1B[1msummary             \x1B[22ms\n"
         "\x1B[1mdescription         \x1B[22md\n"
         "\x1B[1mlayerType           \x1B[22mobjectstore\n"
         "\x1B[1mpartitioning        \x1B[22mgeneric\n"
         "\x1B[1mpartitioningScheme  \x1B[22mgeneric\n"
         "\x1B[1mvolume              \x1B[22mdurable\n"
         "\x1B[1mcontentType         \x1B[22mapplication/x-protobuf\n"
         "\x1B[1mtags                \x1B[22m<empty>\n"
         "\x1B[1mbillingTags         \x1B[22m<empty>\n"
         "\x1B[1mcreated             \x1B[22m2021-03-04T05:06:07Z\n"
         "\x1B[1mobjectStoreProperties\x1B[22m\n"
         "\x1B[1mTTL                 \x1B[22munlimited\n"
         "\n"
         "\n"
         "Use \x1B[1mqev catalog layer partition list zri:ostrel:data:::demo o1\x1B[22m to display information about "
         "partitions\n"},
        {"o1", "", false,
         "Details of the o1 layer:\n"
         "\n"
         "ID                  o1\n"
         "name                n\n"
         "summary             s\n"
         "description         d\n"
         "layerType           objectstore\n"
         "partitioning        generic\n"
         "partitioningScheme  generic\n"
         "volume              durable\n"
         "contentType         application/x-protobuf\n"
         "tags                <empty>\n"
         "billingTags         <empty>\n"
         "created             2021-03-04T05:06:07Z\n"
         "objectStoreProperties\n"
         "TTL                 unlimited\n"
         "\n"
         "\n"
         "Use qev catalog layer partition list zri:ostrel:data:::demo o1 to display information about partitions\n"},
        {"o1", "--quiet", true,
         "objectstore generic\n"
         "\n"},
        {"o1", "--json", true,
         "{\n"
         "    \"summary\": \"s\",\n"
         "    \"layerType\": \"objectstore\",\n"
         "    \"created\": \"2021-03-04T05:06:07Z\",\n"
         "    \"objectStoreProperties\": {\"ttl\": \"unlimited\"},\n"
         "    \"description\": \"d\",\n"
         "    \"partitioningScheme\": \"generic\",\n"
         "    \"tags\": [],\n"
         "    \"volume\": {\"volumeType\": \"durable\"},\n"
         "    \"billingTags\": [],\n"
         "    \"name\": \"n\",\n"
         "    \"partitioning\": {\"scheme\": \"generic\"},\n"
         "    \"id\": \"o1\",\n"
         "    \"contentType\": \"application/x-protobuf\"\n"
         "}\n"},
        {"m1", "", true,
         "Details of the m1 layer:\n"
         "\n"
         "\x1B[1mID                  \x1B[22mm1\n"
         "\x1B[1mname                \x1B[22mMap\n"
         "\x1B[1msummary             \x1B[22ms\n"
         "\x1B[1mdescription         \x1B[22md\n"
         "\x1B[1mlayerType           \x1B[22minteractivemap\n"
         "\x1B[1mpartitioning        \x1B[22mostreltile, tile levels: 12, 14\n"
         "\x1B[1mpartitioningScheme  \x1B[22mostreltile\n"
         "\x1B[1mvolume              \x1B[22mdurable\n"
         "\x1B[1mcontentType         \x1B[22mapplication/geo+json\n"
         "\x1B[1mcontentEncoding     \x1B[22mgzip\n"
         "\x1B[1mschema              \x1B[22mzri:ostrel:schema::g:a:1\n"
         "\x1B[1mtags                \x1B[22mx, y\n"
         "\x1B[1mbillingTags         \x1B[22mb1\n"
         "\x1B[1mcoverage            \x1B[22mDE, FR\n"
         "\x1B[1mcreated             \x1B[22m2021-03-04T05:06:07Z\n"
         "\x1B[1minteractiveMapProperties\x1B[22m\n"
         "\x1B[1msearchableProperties          \x1B[22ma, b\n"
         "\n"
         "\x1B[1mCRC                 \x1B[22mcrc32c\n"
         "\n"
         "Use \x1B[1mqev catalog layer feature get zri:ostrel:data:::demo m1\x1B[22m to download features from the "
         "interactive map layer.\n"},
        {"m1", "", false,
         "Details of the m1 layer:\n"
         "\n"
         "ID                  m1\n"
         "name                Map\n"
         "summary             s\n"
         "description         d\n"
         "layerType           interactivemap\n"
         "partitioning        ostreltile, tile levels: 12, 14\n"
         "partitioningScheme  ostreltile\n"
         "volume              durable\n"
         "contentType         application/geo+json\n"
         "contentEncoding     gzip\n"
         "schema              zri:ostrel:schema::g:a:1\n"
         "tags                x, y\n"
         "billingTags         b1\n"
         "coverage            DE, FR\n"
         "created             2021-03-04T05:06:07Z\n"
         "interactiveMapProperties\n"
         "searchableProperties          a, b\n"
         "\n"
         "CRC                 crc32c\n"
         "\n"
         "Use qev catalog layer feature get zri:ostrel:data:::demo m1 to download features from the interactive map "
         "layer.\n"},
        {"m1", "--quiet", true,
         "interactivemap ostreltile\n"
         "\n"},
        {"m1", "--json", true,
         "{\n"
         "    \"coverage\": {\"adminAreas\": [\n"
         "        \"DE\",\n"
         "        \"FR\"\n"
         "    ]},\n"
         "    \"schema\": {\"zri\": \"zri:ostrel:schema::g:a:1\"},\n"
         "    \"summary\": \"s\",\n"
         "    \"layerType\": \"interactivemap\",\n"
         "    \"created\": \"2021-03-04T05:06:07Z\",\n"
         "    \"description\": \"d\",\n"
         "    \"partitioningScheme\": \"ostreltile\",\n"
         "    \"interactiveMapProperties\": {\"searchableProperties\": [\n"
         "        \"a\",\n"
         "        \"b\"\n"
         "    ]},\n"
         "    \"tags\": [\n"
         "        \"x\",\n"
         "        \"y\"\n"
         "    ],\n"
         "    \"volume\": {\"volumeType\": \"durable\"},\n"
         "    \"billingTags\": [\"b1\"],\n"
         "    \"crc\": \"crc32c\",\n"
         "    \"name\": \"Map\",\n"
         "    \"contentEncoding\": \"gzip\",\n"
         "    \"partitioning\": {\n"
         "        \"scheme\": \"ostreltile\",\n"
         "        \"tileLevels\": [\n"
         "            12,\n"
         "            14\n"
         "        ]\n"
         "    },\n"
         "    \"id\": \"m1\",\n"
         "    \"contentType\": \"application/geo+json\"\n"
         "}\n"},
        {"x1", "", true,
         "Details of the x1 layer:\n"
         "\n"
         "\x1B[1mID                  \x1B[22mx1\n"
         "\x1B[1mname                \x1B[22mn\n"
         "\x1B[1msummary             \x1B[22ms\n"
         "\x1B[1mdescription         \x1B[22md\n"
         "\x1B[1mlayerType           \x1B[22mversioned\n"
         "\x1B[1mpartitioning        \x1B[22mgeneric\n"
         "\x1B[1mpartitioningScheme  \x1B[22mgeneric\n"
         "\x1B[1mvolume              \x1B[22mdurable\n"
         "\x1B[1mcontentType         \x1B[22mapplication/x-protobuf\n"
         "\x1B[1mtags                \x1B[22m<empty>\n"
         "\x1B[1mbillingTags         \x1B[22m<empty>\n"
         "\x1B[1mcreated             \x1B[22m2021-03-04T05:06:07Z\n"
         "\x1B[1mversionedLayerProperties\x1B[22m\n"
         "    \x1B[1mextends\x1B[22m\n"
         "        \x1B[1mcatalogZri          \x1B[22m\x1B[90mzri:ostrel:data:::\x1B[0mbase\n"
         "        \x1B[1mlayerId             \x1B[22mb1\n"
         "\n"
         "Use \x1B[1mqev catalog layer partition list zri:ostrel:data:::demo x1\x1B[22m to display information about "
         "partitions\n"},
        {"x1", "", false,
         "Details of the x1 layer:\n"
         "\n"
         "ID                  x1\n"
         "name                n\n"
         "summary             s\n"
         "description         d\n"
         "layerType           versioned\n"
         "partitioning        generic\n"
         "partitioningScheme  generic\n"
         "volume              durable\n"
         "contentType         application/x-protobuf\n"
         "tags                <empty>\n"
         "billingTags         <empty>\n"
         "created             2021-03-04T05:06:07Z\n"
         "versionedLayerProperties\n"
         "    extends\n"
         "        catalogZri          zri:ostrel:data:::base\n"
         "        layerId             b1\n"
         "\n"
         "Use qev catalog layer partition list zri:ostrel:data:::demo x1 to display information about partitions\n"},
        {"x1", "--quiet", true,
         "versioned generic\n"
         "\n"},
        {"x1", "--json", true,
         "{\n"
         "    \"summary\": \"s\",\n"
         "    \"layerType\": \"versioned\",\n"
         "    \"created\": \"2021-03-04T05:06:07Z\",\n"
         "    \"description\": \"d\",\n"
         "    \"versionedLayerProperties\": {\"extends\": {\n"
         "        \"layerId\": \"b1\",\n"
         "        \"catalogZri\": \"zri:ostrel:data:::base\"\n"
         "    }},\n"
         "    \"partitioningScheme\": \"generic\",\n"
         "    \"tags\": [],\n"
         "    \"volume\": {\"volumeType\": \"durable\"},\n"
         "    \"billingTags\": [],\n"
         "    \"name\": \"n\",\n"
         "    \"partitioning\": {\"scheme\": \"generic\"},\n"
         "    \"id\": \"x1\",\n"
         "    \"contentType\": \"application/x-protobuf\"\n"
         "}\n"},
        {"vp", "", true,
         "Details of the vp layer:\n"
         "\n"
         "\x1B[1mID                  \x1B[22mvp\n"
         "\x1B[1mname                \x1B[22mn\n"
         "\x1B[1msummary             \x1B[22ms\n"
         "\x1B[1mdescription         \x1B[22md\n"
         "\x1B[1mlayerType           \x1B[22mvolatile\n"
         "\x1B[1mpartitioning        \x1B[22mgeneric\n"
         "\x1B[1mpartitioningScheme  \x1B[22mgeneric\n"
         "\x1B[1mvolume              \x1B[22mvolatile\n"
         "\x1B[1mcontentType         \x1B[22mapplication/octet-stream\n"
         "\x1B[1mtags                \x1B[22m<empty>\n"
         "\x1B[1mbillingTags         \x1B[22m<empty>\n"
         "\x1B[1mcreated             \x1B[22m2021-03-04T05:06:07Z\n"
         "\x1B[1mvolatileProperties  \x1B[22m{\"dataRedundancy\":\"single-instance\",\"storageCapacityMb\":100}\n"
         "\x1B[1mTTL                 \x1B[22m60000\n"
         "\n"
         "Use \x1B[1mqev catalog layer partition list zri:ostrel:data:::demo vp\x1B[22m to display information about "
         "partitions\n"},
        {"vp", "", false,
         "Details of the vp layer:\n"
         "\n"
         "ID                  vp\n"
         "name                n\n"
         "summary             s\n"
         "description         d\n"
         "layerType           volatile\n"
         "partitioning        generic\n"
         "partitioningScheme  generic\n"
         "volume              volatile\n"
         "contentType         application/octet-stream\n"
         "tags                <empty>\n"
         "billingTags         <empty>\n"
         "created             2021-03-04T05:06:07Z\n"
         "volatileProperties  {\"dataRedundancy\":\"single-instance\",\"storageCapacityMb\":100}\n"
         "TTL                 60000\n"
         "\n"
         "Use qev catalog layer partition list zri:ostrel:data:::demo vp to display information about partitions\n"},
        {"vp", "--quiet", true,
         "volatile generic\n"
         "\n"},
        {"vp", "--json", true,
         "{\n"
         "    \"summary\": \"s\",\n"
         "    \"layerType\": \"volatile\",\n"
         "    \"created\": \"2021-03-04T05:06:07Z\",\n"
         "    \"description\": \"d\",\n"
         "    \"partitioningScheme\": \"generic\",\n"
         "    \"ttl\": 60000,\n"
         "    \"tags\": [],\n"
         "    \"volume\": {\n"
         "        \"volumeType\": \"volatile\",\n"
         "        \"maxMemoryPolicy\": \"failOnWrite\"\n"
         "    },\n"
         "    \"billingTags\": [],\n"
         "    \"volatileProperties\": {\n"
         "        \"dataRedundancy\": \"single-instance\",\n"
         "        \"storageCapacityMb\": 100\n"
         "    },\n"
         "    \"name\": \"n\",\n"
         "    \"partitioning\": {\"scheme\": \"generic\"},\n"
         "    \"id\": \"vp\",\n"
         "    \"contentType\": \"application/octet-stream\"\n"
         "}\n"},
    };
    for (const auto& c : cases) {
        // The harness keeps the setting of the previous case, so it is set each time before the
        // run.
        harness_.terminal(c.terminal);
        std::vector<std::string> flags;
        // An empty string would reach the command as an argument, so the verbose form gets an
        // empty list instead.
        if (!c.flag.empty()) flags.push_back(c.flag);
        const CommandRun result = show(c.layer, flags);
        // The first failed run ends the test. A difference in the text below does not, so one pass
        // reports each form that differs.
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The terminal flag prints as 1 or 0, which tells the two verbose cases of a layer apart.
        EXPECT_EQ(result.out, c.out) << c.layer << " " << c.flag << " " << c.terminal;
    }
}

// The megabyte part appears from 1000 on, though the values themselves fit a division by 1024
// rounded to one decimal.
TEST(LayerShowUnits, ThroughputWithUnit) {
    // Zero is an ordinary value with its unit, not a placeholder for a missing rate.
    EXPECT_EQ(Show::getDataInOutValueWithUnit(0), "0KB");
    EXPECT_EQ(Show::getDataInOutValueWithUnit(500), "500KB");
    // The last value without a megabyte part; together with the next line it fixes the threshold.
    EXPECT_EQ(Show::getDataInOutValueWithUnit(999), "999KB");
    // 1000 / 1024 is about 0.977, which rounds to 1.0. Cutting off the digits would give 0.9.
    EXPECT_EQ(Show::getDataInOutValueWithUnit(1000), "1000KB(1.0MB)");
    // 4096 / 1024 is exactly 4; a division by 1000 would give 4.096 and round to 4.1.
    EXPECT_EQ(Show::getDataInOutValueWithUnit(4096), "4096KB(4.0MB)");
    // 1587 / 1024 is about 1.5498 and rounds down to 1.5, while 1587 / 1000 would round to 1.6.
    EXPECT_EQ(Show::getDataInOutValueWithUnit(1587), "1587KB(1.5MB)");
}

// Formats layers built by hand, which reaches states the served documents do not have: tile
// partitioning without levels and a layer without partitioning.
TEST(LayerShowText, LocalHintAndPartitionings) {
    // The argument selects the local variant, whose hint begins with qev local catalog.
    Show local(true);
    CommandOptions options;
    // Has to come before parse(), so that the command's own arguments are known when the two
    // values are read.
    local.init(options);
    // The words catalog, layer and show are missing because no registry is involved. The hint
    // below repeats both values, so they have to be parsed before formatting.
    options.parse({"zri:ostrel:data:::c", "m1"});
    namespace model = ostrel::platform::data::client::model;
    model::Layer layer;
    layer.id = "m1";
    // Properties without any searchable names, which the text has to show as an empty list.
    layer.layerType = model::InteractiveMapLayerType{model::InteractiveMapProperties{}};
    // The levels are printed in the given order, joined with a comma and a space.
    layer.partitioning = model::OstrelTilePartitioning{{12, 14}};
    // One expectation below spans a line break, so the text goes through withNewlines() first. The
    // helper made with false gives text without escape codes, as the expected strings show.
    const std::string text =
        qev::test::withNewlines(local.formatRecord(layer, ostrel::platform::cli::ConsoleFormatHelper(false)));
    EXPECT_THAT(text, HasSubstr("partitioning        ostreltile, tile levels: 12, 14"));
    // The heading has 24 characters and gets no padding, while the label under it is padded from
    // 20 to 30. An empty list prints the placeholder, so the line does not end after its label.
    EXPECT_THAT(text, HasSubstr("interactiveMapProperties\nsearchableProperties          <empty>\n"));
    // Both the catalog and the layer in the hint have to match the parsed arguments; the text
    // continues in the next literal.
    EXPECT_THAT(text, HasSubstr("Use qev local catalog layer feature get zri:ostrel:data:::c m1 to download features "
                                "from the interactive map layer."));
    // Replaces the partitioning on the same layer, so nothing else differs from the text checked
    // above. No levels must give the placeholder after the colon.
    layer.partitioning = model::OstrelTilePartitioning{};
    // The expected part lies within one line, so the result is compared as it is.
    EXPECT_THAT(local.formatRecord(layer, ostrel::platform::cli::ConsoleFormatHelper(false)),
                HasSubstr("ostreltile, tile levels: <empty>"));
    // The layer type is left at its default, which the quiet form prints as versioned.
    model::Layer unpartitioned;
    unpartitioned.partitioning = model::NoPartitioning{};
    // The space that separates type and scheme stays even though no scheme follows. The expected
    // text has one newline, while the quiet output of the whole command ends with a blank line as
    // well.
    EXPECT_LINES(local.formatRecordAsQuiet(unpartitioned), "versioned \n");
}

}  // namespace

}  // namespace layer_update_show_test
