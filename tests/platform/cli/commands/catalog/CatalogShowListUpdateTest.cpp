// "catalog show", "catalog list" and "catalog update" in process against the fake platform: outputs in every form,
// the three-source merge of update with its "off" conflict, the marketplace call only on a change, and the write-back
// with the read version as precondition, retried on a conflict within its bounds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "CatalogCommandFixture.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/commands/catalog/List.h"
#include "platform/cli/commands/catalog/Show.h"
#include "platform/cli/commands/catalog/Update.h"
#include "platform/cli/marketplace/RFC3339DateFormat.h"
#include "platform/cli/marketplace/model/MarketplaceRecords.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/OutputLines.h"

namespace catalog_show_list_update_test {

namespace {

using namespace qev::test::catalogcommands;
using ostrel::platform::cli::ClientConfigurationMode;
using ostrel::platform::cli::ConsoleFormatHelper;
using ostrel::platform::cli::commands::catalog::List;
using ostrel::platform::cli::commands::catalog::Show;
using ostrel::platform::cli::commands::catalog::Update;
using qev::test::CommandRun;
using ::testing::HasSubstr;
using ::testing::Not;

// Pads before adding the bold codes, so the escape sequences never count towards the width. The
// longest label used here, "metadata minimum version", has 24 characters, so a width of 25 leaves
// exactly one space before its value.
std::string label(const std::string& text) {
    return boldText(ConsoleFormatHelper::padRight(text, 25));
}

class CatalogShow : public CatalogCommandFixture {};

// Both version endpoints answer 404, yet the command must still succeed: a catalog without
// metadata versions is a normal state, shown as -1 in the verbose and the JSON form alike.
TEST_F(CatalogShow, PrintsEveryFormWithMinusOneWithoutVersions) {
    catalogExists(true);
    platform().on("GET", CATALOG_PATH, support::Reply::json(catalogDocument(ZRI, "c1", 3, TWO_LAYERS)));
    platform().on("GET", "/metadata/v1/versions/latest", support::Reply::json("{}", 404));
    platform().on("GET", "/metadata/v1/versions/minimum", support::Reply::json("{}", 404));

    // The layer columns follow the data: the longest value plus a margin of 5. "objectstore" has
    // 11 characters, giving 16, and "layer-a" has 7, giving 12. The last column, the name, gets no
    // padding. The replication columns stay at 20 and 15 even with no regions.
    const std::string verbose =
        "Details of the " + zriText(ZRI) + " catalog:\n" + "\n" + label("ID") + "c1" + "\n" + label("name") + "N" +
        "\n" + label("ZRI") + zriText(ZRI) + "\n" + label("summary") + "S" + "\n" + label("description") + "D" + "\n" +
        label("notifications enabled?") + "false" + "\n" + label("tags") + "t1" + "\n" + label("billing tags") +
        "<empty>" + "\n" + label("created") + "2021-03-04T05:06:07Z" + "\n" + label("config version") + "3" + "\n" +
        label("metadata version") + "-1" + "\n" + label("metadata minimum version") + "-1" + "\n" + label("layers") +
        "\n" + boldText(ConsoleFormatHelper::padRight("type", 16)) + boldText(ConsoleFormatHelper::padRight("ID", 12)) +
        boldText("name") + "\n" + grayText(ConsoleFormatHelper::padRight("versioned", 16)) +
        ConsoleFormatHelper::padRight("layer-a", 12) + "Layer A" + "\n" +
        grayText(ConsoleFormatHelper::padRight("objectstore", 16)) + ConsoleFormatHelper::padRight("b", 12) +
        "Layer B" + "\n" + label("replication") + "\n" + boldText(ConsoleFormatHelper::padRight("role", 20)) +
        boldText(ConsoleFormatHelper::padRight("ID", 15)) + "\n\n" + "Use " +
        boldText("qev catalog layer show " + ZRI + " <layer ID>") + " to display more information about a layer\n";
    CommandRun r = run({"catalog", "show", ZRI});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, verbose);

    // The quiet form prints one "type ID" pair per layer and closes with an empty line; neither
    // the heading nor the closing hint may appear, since the whole output is compared.
    r = run({"catalog", "show", ZRI, "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "versioned layer-a\nobjectstore b\n\n");

    r = run({"catalog", "show", ZRI, "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Parsed instead of compared as text, because only the version defaults and the absence of
    // optional members matter here; EveryFormExactly pins the full layout.
    const auto json = boost::json::parse(r.out).as_object();
    EXPECT_EQ(json.at("metadataVersion"), -1);
    EXPECT_EQ(json.at("metadataMinimumVersion"), -1);
    EXPECT_EQ(json.at("zri").as_string(), ZRI);
    // Optional members that the platform did not send must stay out of the JSON, and not turn up
    // as null or false.
    EXPECT_FALSE(json.contains("marketplaceReady"));
    EXPECT_FALSE(json.contains("owner"));
}

// Counterpart to the test with -1: both version endpoints answer, and the optional parts of the
// catalog get lines of their own.
TEST_F(CatalogShow, PrintsPresentVersionsAndRetentionRule) {
    catalogExists(true);
    // The extra members are spliced into the catalog document as raw text, which is why the text
    // begins with its own comma. The layer list "[]" sets up the empty table checked further down.
    platform().on("GET", CATALOG_PATH,
                  support::Reply::json(catalogDocument(
                      ZRI, "c1", 3, "[]",
                      R"(,"automaticVersionDeletion":{"numberOfVersionsToKeep":5},"marketplaceReady":true)")));
    platform().on("GET", "/metadata/v1/versions/latest", support::Reply::json(R"({"version":7})"));
    platform().on("GET", "/metadata/v1/versions/minimum", support::Reply::json(R"({"version":2})"));
    const CommandRun r = run({"catalog", "show", ZRI});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(label("metadata version") + "7\n"));
    EXPECT_THAT(r.out, HasSubstr(label("metadata minimum version") + "2\n"));
    EXPECT_THAT(r.out, HasSubstr(label("marketplace ready") + "true\n"));
    // The rule starts on the line below its label, unlike the single values, which follow their
    // label on the same line.
    EXPECT_THAT(r.out, HasSubstr(label("automaticVersionDeletion") + "\nnumberOfVersionsToKeep: 5"));
    // No layers: the header alone, each word padded to the margin.
    EXPECT_THAT(r.out, HasSubstr(label("layers") + "\n" + boldText("type ") + boldText("ID   ") + boldText("name")));
    // Without layers the quiet form prints nothing at all, not even the empty line that ends a
    // list with layers.
    EXPECT_EQ(run({"catalog", "show", ZRI, "--quiet"}).out, "");
}

// Two failures with different exit codes: 4 when the catalog does not exist, 3 when it exists but
// its configuration cannot be read. Scripts can tell them apart by the code, so both numbers are
// pinned.
TEST_F(CatalogShow, MissingCatalogAndRefusedAccess) {
    catalogExists(false);
    CommandRun r = run({"catalog", "show", ZRI});
    EXPECT_EQ(r.exitCode, 4);
    // Standard error is no terminal here: the resource name comes without colour.
    EXPECT_THAT(r.err, HasSubstr("Catalog " + ZRI + " does not exist"));

    // The existence check has to pass now, otherwise the command would stop with exit code 4 again
    // and never reach the configuration request that fails with 400.
    catalogExists(true);
    platform().on("GET", CATALOG_PATH, support::Reply::json("{}", 400));
    r = run({"catalog", "show", ZRI});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_THAT(r.err, HasSubstr("Failed to get configuration for catalog " + ZRI));
}

// The exact text of every form, on a terminal and into a pipe: a catalog without versions, and one with every
// optional part (owner, billing tags, replication regions, a retention rule, the marketplace flag).
TEST_F(CatalogShow, EveryFormExactly) {
    // The second region is left without a role on purpose: it must come out as "none". The regions
    // are also sent with eu-west-1 first and expected with eu-central-1 first, so the output does
    // not depend on the order of the reply.
    const std::string rich =
        catalogDocument(ZRI, "c1", 4, TWO_LAYERS,
                        R"(,"owner":{"creator":{"id":"u1"},"organisation":{"id":"o1"}},"billingTags":["b1","b2"],)"
                        R"("replication":{"regions":[{"id":"eu-west-1","role":"primary"},{"id":"eu-central-1"}]},)"
                        R"("automaticVersionDeletion":{"ttlDays":30},"marketplaceReady":false)");
    // One run of the command: catalog selects the served document ("plain" or "rich"), group is
    // the first command word, flag is the output form with empty meaning verbose, and terminal
    // decides whether escape sequences are expected.
    struct Case {
        std::string catalog;
        std::string group;
        std::string flag;
        bool terminal;
        std::string out;
    };
    // The expected texts are spelled out with literal escape codes and not built with label() or
    // the colour helpers, so a change inside those helpers fails here even where the tests that
    // use them would still agree. 1m and 22m switch bold on and off, 90m and 0m do the same for
    // gray. The quiet and JSON cases run with a terminal and still expect no escapes: those forms
    // stay plain everywhere.
    const std::vector<Case> cases = {
        {"plain", "catalog", "", true,
         "Details of the \x1B[90mzri:ostrel-dev:data:::\x1B[0mc1 catalog:\n"
         "\n"
         "\x1B[1mID                       \x1B[22mc1\n"
         "\x1B[1mname                     \x1B[22mN\n"
         "\x1B[1mZRI                      \x1B[22m\x1B[90mzri:ostrel-dev:data:::\x1B[0mc1\n"
         "\x1B[1msummary                  \x1B[22mS\n"
         "\x1B[1mdescription              \x1B[22mD\n"
         "\x1B[1mnotifications enabled?   \x1B[22mfalse\n"
         "\x1B[1mtags                     \x1B[22mt1\n"
         "\x1B[1mbilling tags             \x1B[22m<empty>\n"
         "\x1B[1mcreated                  \x1B[22m2021-03-04T05:06:07Z\n"
         "\x1B[1mconfig version           \x1B[22m3\n"
         "\x1B[1mmetadata version         \x1B[22m-1\n"
         "\x1B[1mmetadata minimum version \x1B[22m-1\n"
         "\x1B[1mlayers                   \x1B[22m\n"
         "\x1B[1mtype            \x1B[22m\x1B[1mID          \x1B[22m\x1B[1mname\x1B[22m\n"
         "\x1B[90mversioned       \x1B[0mlayer-a     Layer A\n"
         "\x1B[90mobjectstore     \x1B[0mb           Layer B\n"
         "\x1B[1mreplication              \x1B[22m\n"
         "\x1B[1mrole                \x1B[22m\x1B[1mID             \x1B[22m\n"
         "\n"
         "Use \x1B[1mqev catalog layer show zri:ostrel-dev:data:::c1 <layer ID>\x1B[22m to display more information "
         "about a layer\n"},
        {"plain", "catalog", "", false,
         "Details of the zri:ostrel-dev:data:::c1 catalog:\n"
         "\n"
         "ID                       c1\n"
         "name                     N\n"
         "ZRI                      zri:ostrel-dev:data:::c1\n"
         "summary                  S\n"
         "description              D\n"
         "notifications enabled?   false\n"
         "tags                     t1\n"
         "billing tags             <empty>\n"
         "created                  2021-03-04T05:06:07Z\n"
         "config version           3\n"
         "metadata version         -1\n"
         "metadata minimum version -1\n"
         "layers                   \n"
         "type            ID          name\n"
         "versioned       layer-a     Layer A\n"
         "objectstore     b           Layer B\n"
         "replication              \n"
         "role                ID             \n"
         "\n"
         "Use qev catalog layer show zri:ostrel-dev:data:::c1 <layer ID> to display more information about a layer\n"},
        {"plain", "catalog", "--quiet", true,
         "versioned layer-a\n"
         "objectstore b\n"
         "\n"},
        {"plain", "catalog", "--json", true,
         "{\n"
         "    \"summary\": \"S\",\n"
         "    \"replication\": {\"regions\": []},\n"
         "    \"created\": \"2021-03-04T05:06:07Z\",\n"
         "    \"description\": \"D\",\n"
         "    \"metadataMinimumVersion\": -1,\n"
         "    \"version\": 3,\n"
         "    \"metadataVersion\": -1,\n"
         "    \"tags\": [\"t1\"],\n"
         "    \"zri\": \"zri:ostrel-dev:data:::c1\",\n"
         "    \"billingTags\": [],\n"
         "    \"name\": \"N\",\n"
         "    \"layers\": [\n"
         "        {\n"
         "            \"summary\": \"s\",\n"
         "            \"layerType\": \"versioned\",\n"
         "            \"created\": \"2021-03-04T05:06:07Z\",\n"
         "            \"description\": \"d\",\n"
         "            \"partitioningScheme\": \"generic\",\n"
         "            \"tags\": [],\n"
         "            \"volume\": {\"volumeType\": \"durable\"},\n"
         "            \"billingTags\": [],\n"
         "            \"crc\": \"crc32c\",\n"
         "            \"name\": \"Layer A\",\n"
         "            \"digest\": \"sha256\",\n"
         "            \"partitioning\": {\"scheme\": \"generic\"},\n"
         "            \"id\": \"layer-a\",\n"
         "            \"contentType\": \"application/json\"\n"
         "        },\n"
         "        {\n"
         "            \"summary\": \"s\",\n"
         "            \"layerType\": \"objectstore\",\n"
         "            \"created\": \"2021-03-04T05:06:07Z\",\n"
         "            \"objectStoreProperties\": {\"ttl\": \"unlimited\"},\n"
         "            \"description\": \"d\",\n"
         "            \"partitioningScheme\": \"generic\",\n"
         "            \"tags\": [],\n"
         "            \"volume\": {\"volumeType\": \"durable\"},\n"
         "            \"billingTags\": [],\n"
         "            \"name\": \"Layer B\",\n"
         "            \"partitioning\": {\"scheme\": \"generic\"},\n"
         "            \"id\": \"b\",\n"
         "            \"contentType\": \"application/octet-stream\"\n"
         "        }\n"
         "    ],\n"
         "    \"id\": \"c1\",\n"
         "    \"notifications\": {\"enabled\": false}\n"
         "}\n"},
        {"rich", "catalog", "", true,
         "Details of the \x1B[90mzri:ostrel-dev:data:::\x1B[0mc1 catalog:\n"
         "\n"
         "\x1B[1mID                       \x1B[22mc1\n"
         "\x1B[1mname                     \x1B[22mN\n"
         "\x1B[1mZRI                      \x1B[22m\x1B[90mzri:ostrel-dev:data:::\x1B[0mc1\n"
         "\x1B[1msummary                  \x1B[22mS\n"
         "\x1B[1mdescription              \x1B[22mD\n"
         "\x1B[1mnotifications enabled?   \x1B[22mfalse\n"
         "\x1B[1mtags                     \x1B[22mt1\n"
         "\x1B[1mbilling tags             \x1B[22mb1, b2\n"
         "\x1B[1mcreated                  \x1B[22m2021-03-04T05:06:07Z\n"
         "\x1B[1mowner                    \x1B[22mu1, o1\n"
         "\x1B[1mconfig version           \x1B[22m4\n"
         "\x1B[1mmetadata version         \x1B[22m9\n"
         "\x1B[1mmetadata minimum version \x1B[22m1\n"
         "\x1B[1mmarketplace ready        \x1B[22mfalse\n"
         "\x1B[1mlayers                   \x1B[22m\n"
         "\x1B[1mtype            \x1B[22m\x1B[1mID          \x1B[22m\x1B[1mname\x1B[22m\n"
         "\x1B[90mversioned       \x1B[0mlayer-a     Layer A\n"
         "\x1B[90mobjectstore     \x1B[0mb           Layer B\n"
         "\x1B[1mreplication              \x1B[22m\n"
         "\x1B[1mrole                \x1B[22m\x1B[1mID             \x1B[22m\n"
         "none                eu-central-1   \n"
         "primary             eu-west-1      \n"
         "\x1B[1mautomaticVersionDeletion \x1B[22m\n"
         "ttlDays: 30\n"
         "\n"
         "Use \x1B[1mqev catalog layer show zri:ostrel-dev:data:::c1 <layer ID>\x1B[22m to display more information "
         "about a layer\n"},
        {"rich", "catalog", "", false,
         "Details of the zri:ostrel-dev:data:::c1 catalog:\n"
         "\n"
         "ID                       c1\n"
         "name                     N\n"
         "ZRI                      zri:ostrel-dev:data:::c1\n"
         "summary                  S\n"
         "description              D\n"
         "notifications enabled?   false\n"
         "tags                     t1\n"
         "billing tags             b1, b2\n"
         "created                  2021-03-04T05:06:07Z\n"
         "owner                    u1, o1\n"
         "config version           4\n"
         "metadata version         9\n"
         "metadata minimum version 1\n"
         "marketplace ready        false\n"
         "layers                   \n"
         "type            ID          name\n"
         "versioned       layer-a     Layer A\n"
         "objectstore     b           Layer B\n"
         "replication              \n"
         "role                ID             \n"
         "none                eu-central-1   \n"
         "primary             eu-west-1      \n"
         "automaticVersionDeletion \n"
         "ttlDays: 30\n"
         "\n"
         "Use qev catalog layer show zri:ostrel-dev:data:::c1 <layer ID> to display more information about a layer\n"},
        {"rich", "catalog", "--quiet", true,
         "versioned layer-a\n"
         "objectstore b\n"
         "\n"},
        {"rich", "catalog", "--json", true,
         "{\n"
         "    \"summary\": \"S\",\n"
         "    \"owner\": {\n"
         "        \"creator\": {\"id\": \"u1\"},\n"
         "        \"organisation\": {\"id\": \"o1\"}\n"
         "    },\n"
         "    \"replication\": {\"regions\": [\n"
         "        {\n"
         "            \"role\": \"none\",\n"
         "            \"id\": \"eu-central-1\"\n"
         "        },\n"
         "        {\n"
         "            \"role\": \"primary\",\n"
         "            \"id\": \"eu-west-1\"\n"
         "        }\n"
         "    ]},\n"
         "    \"created\": \"2021-03-04T05:06:07Z\",\n"
         "    \"automaticVersionDeletion\": {\"ttlDays\": 30},\n"
         "    \"description\": \"D\",\n"
         "    \"metadataMinimumVersion\": 1,\n"
         "    \"version\": 4,\n"
         "    \"metadataVersion\": 9,\n"
         "    \"tags\": [\"t1\"],\n"
         "    \"zri\": \"zri:ostrel-dev:data:::c1\",\n"
         "    \"billingTags\": [\n"
         "        \"b1\",\n"
         "        \"b2\"\n"
         "    ],\n"
         "    \"name\": \"N\",\n"
         "    \"layers\": [\n"
         "        {\n"
         "            \"summary\": \"s\",\n"
         "            \"layerType\": \"versioned\",\n"
         "            \"created\": \"2021-03-04T05:06:07Z\",\n"
         "            \"description\": \"d\",\n"
         "            \"partitioningScheme\": \"generic\",\n"
         "            \"tags\": [],\n"
         "            \"volume\": {\"volumeType\": \"durable\"},\n"
         "            \"billingTags\": [],\n"
         "            \"crc\": \"crc32c\",\n"
         "            \"name\": \"Layer A\",\n"
         "            \"digest\": \"sha256\",\n"
         "            \"partitioning\": {\"scheme\": \"generic\"},\n"
         "            \"id\": \"layer-a\",\n"
         "            \"contentType\": \"application/json\"\n"
         "        },\n"
         "        {\n"
         "            \"summary\": \"s\",\n"
         "            \"layerType\": \"objectstore\",\n"
         "            \"created\": \"2021-03-04T05:06:07Z\",\n"
         "            \"objectStoreProperties\": {\"ttl\": \"unlimited\"},\n"
         "            \"description\": \"d\",\n"
         "            \"partitioningScheme\": \"generic\",\n"
         "            \"tags\": [],\n"
         "            \"volume\": {\"volumeType\": \"durable\"},\n"
         "            \"billingTags\": [],\n"
         "            \"name\": \"Layer B\",\n"
         "            \"partitioning\": {\"scheme\": \"generic\"},\n"
         "            \"id\": \"b\",\n"
         "            \"contentType\": \"application/octet-stream\"\n"
         "        }\n"
         "    ],\n"
         "    \"id\": \"c1\",\n"
         "    \"marketplaceReady\": false,\n"
         "    \"notifications\": {\"enabled\": false}\n"
         "}\n"},
    };
    // Needed once only, as existence is the same for every case; the replies that differ between
    // plain and rich are registered again inside the loop.
    catalogExists(true);
    for (const auto& c : cases) {
        const bool isRich = c.catalog == "rich";
        // Registering the same method and path again replaces the earlier reply, so each case sees
        // its own document and no state is carried over from the case before.
        platform().on("GET", CATALOG_PATH,
                      support::Reply::json(isRich ? rich : catalogDocument(ZRI, "c1", 3, TWO_LAYERS)));
        // The rich catalog has versions 9 and 1, the plain one answers 404 to both requests and
        // must show -1 twice.
        platform().on("GET", "/metadata/v1/versions/latest",
                      isRich ? support::Reply::json(R"({"version":9})") : support::Reply::json("{}", 404));
        platform().on("GET", "/metadata/v1/versions/minimum",
                      isRich ? support::Reply::json(R"({"version":1})") : support::Reply::json("{}", 404));
        // Must be set before the run, because the same command and document produce coloured or
        // plain text depending on it alone.
        harness_.terminal(c.terminal);
        std::vector<std::string> args{c.group, "show", ZRI};
        // An empty flag is left out and not passed on, since an empty string would reach the
        // command line as an argument of its own.
        if (!c.flag.empty()) args.push_back(c.flag);
        const CommandRun r = run(args);
        // The assertion ends the whole test at the first case that fails to run, so later cases
        // are not reported; a mere difference in text below lets the loop go on.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.catalog << " " << c.group << " " << c.flag << " " << c.terminal;
    }
}

// Calls the static formatters directly, without the fake platform, to reach combinations that a
// complete catalog document does not show, such as two deletion rules at once or an owner without
// organisation.
TEST(CatalogShowFormat, ReplicationAndDeletionValueParts) {
    namespace model = ostrel::platform::data::client::model;
    // Built with false, so no escape codes are written and the expected texts need only padding.
    const ConsoleFormatHelper plain(false);
    std::string out;
    // Without regions: the header alone.
    Show::formatReplication(out, model::Replication{}, plain);
    EXPECT_LINES(out, "\n" + ConsoleFormatHelper::padRight("role", 20) + ConsoleFormatHelper::padRight("ID", 15));
    // The same string is passed by reference to every formatter, so it is emptied between the
    // checks to keep each expectation down to a single call.
    out.clear();
    model::Replication replication;
    // The region takes its ID first and its role second, while the table prints the role first:
    // "primary" padded to 20, then "eu-west" padded to 15.
    replication.regions.insert(model::Region{"eu-west", "primary"});
    Show::formatReplication(out, replication, plain);
    EXPECT_LINES(out, "\n" + ConsoleFormatHelper::padRight("role", 20) + ConsoleFormatHelper::padRight("ID", 15) + "\n" +
                       ConsoleFormatHelper::padRight("primary", 20) + ConsoleFormatHelper::padRight("eu-west", 15));
    out.clear();
    // With both limits set, only the number of versions is printed: 4 appears and the 30 days do
    // not. The days show up only after the number has been reset, so the order of these two checks
    // matters.
    model::AutomaticVersionDeletion deletion;
    deletion.ttlDays = 30;
    deletion.numberOfVersionsToKeep = 4;
    Show::formatAutomaticVersionDeletion(out, deletion);
    EXPECT_LINES(out, "\nnumberOfVersionsToKeep: 4");
    out.clear();
    deletion.numberOfVersionsToKeep.reset();
    Show::formatAutomaticVersionDeletion(out, deletion);
    EXPECT_LINES(out, "\nttlDays: 30");
    out.clear();
    model::Owner owner;
    owner.creator.id = "u1";
    Show::formatOwner(out, owner);
    // The separator is written even when the organisation has no ID, which leaves a trailing comma
    // and space after "u1".
    EXPECT_EQ(out, "u1, ");
    // The constructor argument selects the local variant of the command, which works with the
    // offline client configuration.
    EXPECT_EQ(Show(true).getClientConfigurationMode(), ClientConfigurationMode::LOCAL_OFFLINE);
}

class CatalogList : public CatalogCommandFixture {};

// Checks that the order comes from the command and not from the reply, in the verbose, quiet and
// JSON forms.
TEST_F(CatalogList, SortsByZriTextInEveryForm) {
    // The three names differ in case and letter so that byte order is visible: "Alpha" sorts
    // before "alpha" because capitals have the lower codes, and "beta" comes last. They are served
    // as beta, alpha, Alpha, so an unsorted list would fail.
    const std::string a = "zri:ostrel-dev:data:::alpha", b = "zri:ostrel-dev:data:::beta",
                      c = "zri:ostrel-dev:data:::Alpha";
    platform().on("GET", CONFIG,
                  support::Reply::json(R"({"results":{"items":[)" + catalogDocument(b, "beta") + "," +
                                       catalogDocument(a, "alpha") + "," + catalogDocument(c, "Alpha") + "]}}"));
    CommandRun r = run({"catalog", "list"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, zriText(c) + "\n" + zriText(a) + "\n" + zriText(b) + "\n\n" + "Use " +
                         boldText("qev catalog show <catalog ZRI>") + " to display more information about a catalog\n");
    // One request is enough for the whole list, and without a filter argument the query must not
    // carry an empty q parameter.
    const auto lists = requestsTo("GET", CONFIG);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_THAT(lists.front().query, Not(HasSubstr("q=")));

    // The filter goes to the platform as q and is not applied a second time by the command: the
    // fake ignores it and returns all three catalogs, and all three are printed although none
    // contains "my-filter".
    r = run({"catalog", "list", "my-filter", "--quiet"});
    EXPECT_EQ(r.out, c + "\n" + a + "\n" + b + "\n");
    // The last recorded request is taken, because the request of the first run is still in the
    // records.
    EXPECT_THAT(requestsTo("GET", CONFIG).back().query, HasSubstr("q=my-filter"));

    r = run({"catalog", "list", "--json"});
    const auto items = boost::json::parse(r.out).at("results").at("items").as_array();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].at("zri").as_string(), c);
    // The list shows catalogs as the configuration service returns them; unlike "catalog show", it
    // does not add the metadata versions.
    EXPECT_FALSE(items[0].as_object().contains("metadataVersion"));
}

// The exact text of the forms the tests above leave open: the verbose lines without a terminal, and JSON with one
// catalog (the list inline) and with several (one per line), each item the catalog as the serializer writes it.
TEST_F(CatalogList, ExactTextWithoutATerminalAndAsJson) {
    const std::string a = "zri:ostrel-dev:data:::alpha", b = "zri:ostrel-dev:data:::beta";
    // Writes out the item that the command is expected to print, member by member, instead of
    // reusing catalogDocument. Version 3 is what catalogDocument supplies when no version is
    // passed.
    const auto listed = [](const std::string& zri, const std::string& id) {
        return R"({"zri":")" + zri + R"(","id":")" + id +
               R"(","name":"N","summary":"S","description":"D","tags":["t1"],"billingTags":[],)"
               R"("created":"2021-03-04T05:06:07Z","layers":[],"version":3,"notifications":{"enabled":false},)"
               R"("replication":{"regions":[]}})";
    };
    // Parses and rewrites the expected JSON, so the cases can state it on one line. The layout
    // therefore follows writeIndented: a change in that writer also changes the expected text
    // here.
    const auto indented = [](const std::string& json) {
        return base::json::writeIndented(boost::json::parse(json)) + "\n";
    };
    // served holds the catalogs in the order of the reply, args the full command line; the
    // expected text is in sorted order.
    struct Case {
        std::vector<std::string> served;
        std::vector<std::string> args;
        bool terminal;
        std::string out;
    };
    const std::string hint = "Use qev catalog show <catalog ZRI> to display more information about a catalog\n";
    // Where two catalogs are served, beta comes first and alpha is expected first. The last case
    // serves none and expects no text at all, so the hint is dropped together with the list.
    for (const auto& c : std::vector<Case>{
             {{catalogDocument(b, "beta"), catalogDocument(a, "alpha")}, {"catalog", "list"}, false,
              a + "\n" + b + "\n\n" + hint},
             {{catalogDocument(b, "beta"), catalogDocument(a, "alpha")}, {"catalog", "list", "--quiet"}, false,
              a + "\n" + b + "\n"},
             {{catalogDocument(a, "alpha")}, {"catalog", "list", "--json"}, true,
              indented(R"({"results":{"items":[)" + listed(a, "alpha") + "]}}")},
             {{catalogDocument(b, "beta"), catalogDocument(a, "alpha")}, {"catalog", "list", "--json"}, true,
              indented(R"({"results":{"items":[)" + listed(a, "alpha") + "," + listed(b, "beta") + "]}}")},
             {{}, {"catalog", "list"}, false, ""},
         }) {
        std::string items;
        // The comma goes before every document but the first: items is still empty when the first
        // one is added, so one catalog gives no comma, two give one, and none leaves the valid
        // empty array "[]".
        for (const auto& document : c.served) items += (items.empty() ? "" : ",") + document;
        platform().on("GET", CONFIG, support::Reply::json(R"({"results":{"items":[)" + items + "]}}"));
        harness_.terminal(c.terminal);
        const CommandRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
    }
}

// An empty list is a success with no output in the verbose and quiet forms, while the JSON form
// still prints a complete document, so a caller can always parse it.
TEST_F(CatalogList, EmptyAndFailed) {
    platform().on("GET", CONFIG, support::Reply::json(R"({"results":{"items":[]}})"));
    EXPECT_EQ(run({"catalog", "list"}).out, "");
    EXPECT_EQ(run({"catalog", "list", "--quiet"}).out, "");
    EXPECT_EQ(run({"catalog", "list", "--json"}).out, "{\"results\": {\"items\": []}}\n");
    // Replaces the empty list with a refusal. This must give exit code 3 and a message, so that a
    // failed request is not mistaken for an empty list.
    platform().on("GET", CONFIG, support::Reply::json("{}", 400));
    const CommandRun r = run({"catalog", "list"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_THAT(r.err, HasSubstr("Failed to get list of catalogs. "));
    // The example in the help reads "qev local catalog list", as the command is built in its local
    // variant here.
    EXPECT_LINES(List(true).getExtendedHelp(),
              "Lists available catalogs \n[filter] Return a specific list of catalogs filtered by ZRI. Optional\n"
              "Example: qev local catalog list my-catalog");
}

// The marketplace takes the catalog ZRI as one percent-encoded path segment.
const std::string MARKETPLACE_PATH = "/marketplace/v2/catalogs/zri%3Aostrel-dev%3Adata%3A%3A%3Ac1";

// Shared setup for the update tests: serve a current catalog, accept the write, then inspect what
// was sent to the platform.
class CatalogUpdate : public CatalogCommandFixture {
protected:
    // Registers everything an ordinary update touches: the read of the current catalog, the write,
    // and the separate removal of the deletion rule. A test that needs a refused write registers
    // its own PUT reply instead.
    void current(std::int64_t version, const std::string& extra = "") {
        catalogExists(true);
        platform().on("GET", CATALOG_PATH,
                      support::Reply::json(catalogDocument(ZRI, "c1", version, TWO_LAYERS, extra)));
        platform().on("PUT", CATALOG_PATH, support::Reply::json(accepted()));
        platform().on("DELETE", CATALOG_PATH + "/automaticVersionDeletion", support::Reply::json(accepted(), 202));
    }
    // Returns the body of the write at the given position, counted since the records were last
    // cleared. A missing write is reported and yields an empty object, so no element outside the
    // list is read. EXPECT is used because the fatal ASSERT macros work only in functions
    // returning void.
    boost::json::object sent(std::size_t index = 0) const {
        const auto puts = requestsTo("PUT", CATALOG_PATH);
        EXPECT_GT(puts.size(), index);
        return puts.size() > index ? boost::json::parse(puts[index].body).as_object() : boost::json::object();
    }
    // Writes the file below the home directory of the harness and returns its path, ready to be
    // passed to --config.
    std::string file(const std::string& name, const std::string& text) {
        return harness_.home().write(name, text).string();
    }
};

// Each field shows one level of the merge: the description is given in all three sources and the
// command line wins, the summary and the tags come from the file over the current values, and the
// layers, which the file omits, come from the current catalog.
TEST_F(CatalogUpdate, OptionsOverFileOverCurrent) {
    current(3);
    const std::string config =
        file("c.json", R"({"name":"N","summary":"File summary","description":"File description",)"
                       R"("tags":["f"],"replication":{"regions":[{"id":"r1"}]}})");
    const CommandRun r = run({"catalog", "update", ZRI, "--config", config, "--description", "Line description"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Please wait until the catalog is updated. This may take several minutes\nCatalog " +
                         zriText(ZRI) + " has been updated\n");
    const auto body = sent();
    EXPECT_EQ(body.at("name"), "N");
    EXPECT_EQ(body.at("summary"), "File summary");
    EXPECT_EQ(body.at("description"), "Line description");
    EXPECT_EQ(body.at("tags"), boost::json::array{"f"});
    // The replication from the file must not reach the write; a missing member and an explicit
    // null are both accepted as not sent.
    EXPECT_FALSE(body.contains("replication") && !body.at("replication").is_null());
    // The read version is the precondition of the write.
    EXPECT_EQ(body.at("version"), 4);
    // The current layers go back with their CRC setting; the object-store layer without content type.
    const auto& layers = body.at("layers").as_array();
    // Fatal, because the checks below index into the list and would read past its end if a layer
    // were missing.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].at("crc"), "crc32c");
    EXPECT_EQ(layers[0].at("digest"), "sha256");
    EXPECT_TRUE(!layers[1].as_object().contains("contentType") || layers[1].at("contentType").is_null());
    // Removing the deletion rule is a separate request, which must not be made unless "off" was
    // asked for.
    EXPECT_TRUE(requestsTo("DELETE", CATALOG_PATH + "/automaticVersionDeletion").empty());
}

// "[ ]" on the command line means an empty list, as distinct from leaving the option out, which
// would keep the current tag "t1". Layers from the file replace the current list as a whole: only
// "n" is sent, and "layer-a" and "b" are gone.
TEST_F(CatalogUpdate, EmptyMarkerAndFileLayers) {
    current(3);
    const std::string config = file(
        "c.json",
        R"({"name":"N","summary":"S","description":"D","layers":[{"id":"n","name":"New","summary":"s","description":"d",)"
        R"("layerType":"versioned","partitioning":{"scheme":"generic"},)"
        R"("volume":{"volumeType":"durable"},"contentType":"text/plain"}]})");
    EXPECT_EQ(run({"catalog", "update", ZRI, "--tags", "[ ]", "--config", config}).exitCode, 0);
    const auto body = sent();
    EXPECT_EQ(body.at("tags"), boost::json::array());
    ASSERT_EQ(body.at("layers").as_array().size(), 1u);
    EXPECT_EQ(body.at("layers").as_array()[0].at("id"), "n");
}

// Walks through the precedence of the deletion options: "off" beats a number on the command line,
// a number of versions beats a number of days, and "off" against a rule in the file is refused.
TEST_F(CatalogUpdate, OffSwitchesDeletionOffAndConflictsWithTheFile) {
    current(3, R"(,"automaticVersionDeletion":{"ttlDays":9})");
    // The blanks and capitals show that the value is trimmed and compared without regard to case.
    // The 5 given beside it is no conflict; it is simply dropped.
    CommandRun r = run({"catalog", "update", ZRI, "--ttl", " OFF ", "--auto-version-deletion", "5", "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The rule is left out of the write and removed by exactly one DELETE request of its own; the
    // write alone is not expected to do it.
    EXPECT_FALSE(sent().contains("automaticVersionDeletion") && !sent().at("automaticVersionDeletion").is_null());
    EXPECT_EQ(requestsTo("DELETE", CATALOG_PATH + "/automaticVersionDeletion").size(), 1u);

    // Clears only the recorded requests; the registered replies stay in force. Without this,
    // sent() would return the write of the previous run, as it reads the first one by default.
    platform().clearRecords();
    r = run({"catalog", "update", ZRI, "--auto-version-deletion", "5", "--ttl", "30"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Only the 5 versions are sent: the 30 days from the command line are dropped, and so are the
    // 9 days of the current catalog.
    EXPECT_EQ(sent().at("automaticVersionDeletion"), (boost::json::object{{"numberOfVersionsToKeep", 5}}));

    platform().clearRecords();
    const std::string config =
        file("c.json",
             R"({"name":"N","summary":"S","description":"D","automaticVersionDeletion":{"numberOfVersionsToKeep":4}})");
    r = run({"catalog", "update", ZRI, "--ttl", "off", "--config", config});
    EXPECT_EQ(r.exitCode, 3);
    // The text names the rule from the file, with the number of versions first and the days
    // second, so 4 versions without days read as Some(4),None.
    EXPECT_THAT(r.err, HasSubstr("Conflict in configuration. Automatic version deletion is set to be disabled and "
                                 "updated to [AutomaticVersionDeletion(Some(4),None)]"));
    // The conflict has to be found before anything is sent, so that a refused update leaves the
    // catalog untouched.
    EXPECT_TRUE(requestsTo("PUT", CATALOG_PATH).empty());
    EXPECT_TRUE(requestsTo("DELETE", CATALOG_PATH + "/automaticVersionDeletion").empty());

    // Any word other than "off" that is no number is an input error with exit code 1, distinct
    // from the 3 of the conflict above.
    r = run({"catalog", "update", ZRI, "--ttl", "never"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("Could not parse --ttl. Please provide valid long or \"off\"."));
}

TEST_F(CatalogUpdate, MarketplaceCalledOnlyOnAChange) {
    // The change is accepted as a task still in progress, so the command has to ask for the task
    // by its ID until it is finished.
    platform().on("PATCH", MARKETPLACE_PATH, support::Reply::json(R"({"id":"task-1","status":"IN_PROGRESS"})"));
    platform().on("GET", "/marketplace/v2/polling-tasks/task-1",
                  support::Reply::json(R"({"id":"task-1","status":"SUCCESS"})"));
    // extra is the current state of the catalog, flag the requested one, and patches the number of
    // marketplace calls expected.
    struct Case {
        std::string extra;
        std::string flag;
        std::size_t patches;
    };
    // Going from false to true makes one call and from true to true none. A catalog without the
    // flag makes none either, even though true is requested.
    for (const auto& c : std::vector<Case>{
             {R"(,"marketplaceReady":false)", "true", 1},
             {R"(,"marketplaceReady":true)", "true", 0},
             {"", "true", 0},
         }) {
        // The counts below are per case; without clearing, the call from the first case would be
        // counted again in the two that expect none.
        platform().clearRecords();
        current(3, c.extra);
        const CommandRun r = run({"catalog", "update", ZRI, "--marketplace-ready", c.flag});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const auto patches = requestsTo("PATCH", MARKETPLACE_PATH);
        // Fatal on a wrong count, which also protects the access to the first element below.
        ASSERT_EQ(patches.size(), c.patches) << c.extra;
        if (c.patches) {
            EXPECT_EQ(patches.front().body, R"({"marketplaceReady":true})");
            // The first poll already answers SUCCESS, so exactly one is expected: the command must
            // stop asking once the task is done.
            EXPECT_EQ(requestsTo("GET", "/marketplace/v2/polling-tasks/task-1").size(), 1u);
        }
    }
}

// Two scenarios: a single conflict that a fresh read resolves, and a conflict that never ends and
// must run into the limit on attempts.
TEST_F(CatalogUpdate, ConflictRereadsAndRetriesWithinBounds) {
    catalogExists(true);
    int reads = 0;
    // The handler keeps a reference to the local counter, so it must not be called after the test
    // body ends. The first read returns version 3 and every later one 4.
    platform().on("GET", CATALOG_PATH, [&reads](const support::RecordedRequest&) {
        // A concurrent change lands between the first read and its write.
        ++reads;
        return support::Reply::json(catalogDocument(ZRI, "c1", reads == 1 ? 3 : 4, TWO_LAYERS));
    });
    int puts = 0;
    const std::string done = accepted();
    // Only the first write is refused with 409. The accepted reply is captured by value, so the
    // handler holds its own copy.
    platform().on("PUT", CATALOG_PATH, [&puts, done](const support::RecordedRequest&) {
        return ++puts == 1 ? support::Reply::json(R"({"title":"Conflict"})", 409) : support::Reply::json(done);
    });
    CommandRun r = run({"catalog", "update", ZRI, "--name", "New", "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(requestsTo("PUT", CATALOG_PATH).size(), 2u);
    // The first write follows the read of version 3 and sends 4; after the conflict the catalog is
    // read again as version 4 and 5 is sent. Repeating the first body unchanged would fail here.
    EXPECT_EQ(sent(0).at("version"), 4);
    EXPECT_EQ(sent(1).at("version"), 5);
    EXPECT_EQ(longWaitsSeconds(), (std::vector<long>{5}));

    // A catalog that keeps changing: capped attempts and waiting, then a clear failure.
    platform().clearRecords();
    // From here on every write is refused, replacing the handler that gave in after one conflict.
    platform().on("PUT", CATALOG_PATH, support::Reply::json(R"({"title":"Conflict"})", 409));
    // Taken before the second run, so that only the waits added by it are compared, whatever the
    // list already holds.
    const std::size_t before = longWaitsSeconds().size();
    r = run({"catalog", "update", ZRI, "--name", "New"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_THAT(r.err, HasSubstr("Catalog update failed"));
    // Five writes have four waits between them: 5, 10, 20 and 40 seconds, doubling each time.
    // After the fifth refusal the command gives up without waiting again.
    EXPECT_EQ(requestsTo("PUT", CATALOG_PATH).size(), 5u);
    const auto waits = longWaitsSeconds();
    EXPECT_EQ(std::vector<long>(waits.begin() + static_cast<long>(before), waits.end()),
              (std::vector<long>{5, 10, 20, 40}));
}

// Collects the remaining exits and the client configuration mode of the local and the ordinary
// variant.
TEST_F(CatalogUpdate, MissingCatalogAndValidatorsAndLocal) {
    catalogExists(false);
    CommandRun r = run({"catalog", "update", ZRI, "--name", "x"});
    EXPECT_EQ(r.exitCode, 4);
    // Standard error is no terminal here: the resource name comes without colour.
    EXPECT_THAT(r.err, HasSubstr("Catalog " + ZRI + " does not exist"));
    // The catalog still does not exist here, yet the result is 1 and not 4: the options are
    // validated before the platform is asked for the catalog.
    r = run({"catalog", "update", ZRI, "--name", ""});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("--name parameter cannot be empty"));
    EXPECT_EQ(Update(true).getClientConfigurationMode(), ClientConfigurationMode::LOCAL_OFFLINE);
    EXPECT_EQ(Update(false).getClientConfigurationMode(), ClientConfigurationMode::FAST_WARM_UP);
}

TEST(MarketplaceRecords, TextFormsAndDates) {
    using namespace ostrel::platform::cli::marketplace;
    using namespace ostrel::platform::cli::marketplace::model;
    EXPECT_EQ(ModifyCatalogRequest{true}.toString(), "class ModifyCatalogRequest {\n    marketplaceReady: true\n}");
    // A flag that was never set prints as null, which keeps it distinguishable from false.
    EXPECT_EQ(ModifyCatalogRequest{}.toString(), "class ModifyCatalogRequest {\n    marketplaceReady: null\n}");
    EXPECT_EQ(ModifyCatalogRequest{true}, ModifyCatalogRequest{true});
    // Equal requests must have equal hashes, or lookups in hashed containers would miss them.
    EXPECT_EQ(ModifyCatalogRequest{true}.hash(), ModifyCatalogRequest{true}.hash());
    EXPECT_EQ(toString(PollingTaskStatus::IN_PROGRESS), "IN_PROGRESS");
    using namespace std::chrono;
    // The single-digit parts check the padding: month, day and time fill up to two digits and
    // milliseconds to three, so 10 milliseconds become ".010" and not ".10". The instant is in
    // UTC, hence the closing Z.
    const auto instant = sys_days{year{2024} / 5 / 6} + hours(7) + minutes(8) + seconds(9) + milliseconds(10);
    EXPECT_EQ(RFC3339DateFormat::format(instant), "2024-05-06T07:08:09.010Z");
}

}  // namespace

}  // namespace catalog_show_list_update_test
