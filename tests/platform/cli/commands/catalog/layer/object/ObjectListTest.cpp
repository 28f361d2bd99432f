// "catalog layer object list" in process against the fake blob v2 API.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ObjectFakeData.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/layer/object/ListObjects.h"
#include "support/CommandHarness.h"

namespace object_list_test {

namespace {

using namespace ostrel::platform::cli;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using qev::test::object::FakeObject;
using qev::test::object::kCatalog;
using qev::test::object::kKeysPath;
using qev::test::object::ObjectFakeData;
using ::testing::HasSubstr;

// Registers the families for the harness. The whole "catalog" group is needed, as EmptyListings
// also runs the delete command.
void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
    registry.add("lcatalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(true); });
}

// Text that already fills the width comes back uncut, so a long cell widens its line instead of
// losing characters.
std::string pad(const std::string& text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

// Terminal codes: 1 switches bold on and 22 returns to normal intensity.
std::string bold(const std::string& text) {
    return "\x1B[1m" + text + "\x1B[22m";
}

// The padding lies inside the bold codes, so all 140 columns of the header line are bold, trailing
// blanks included.
const std::string kHeader = bold(pad("name", 40) + pad("keyType", 30) + pad("lastModified", 50) + pad("size", 20));
// Only the command inside the sentence is bold.
const std::string kHint = "Use " + bold("qev catalog layer object get <catalog ZRI> <layer ID> --key=<objectKey>") +
                          " to read BLOBs from the object store layer";

// The line break comes first, since the header and the rows before it end without one. Each cell
// gets a blank before it is padded, so even a cell wider than its column stays apart from the
// next.
std::string row(const std::string& name, const std::string& type, const std::string& modified,
                const std::string& size) {
    return "\n" + pad(name + " ", 40) + pad(type + " ", 30) + pad(modified + " ", 50) + pad(size + " ", 20);
}

class ObjectList : public ::testing::Test {
protected:
    // In key order these are a/deeper/two, a/one, b/three and top, with 3, 5, 2000 and 1 bytes. A
    // shallow listing of the root therefore has three entries: a/, b/ and top.
    void SetUp() override {
        data_.put("a/one", FakeObject{"12345"});
        data_.put("a/deeper/two", FakeObject{"123"});
        data_.put("b/three", FakeObject{std::string(2000, 'x')});
        data_.put("top", FakeObject{"1"});
    }
    // Runs the list command on the "objects" layer of kCatalog; tests for another layer or catalog
    // call harness_.run directly.
    CommandRun list(const std::vector<std::string>& flags, const std::string& family = "catalog") const {
        std::vector<std::string> all{family, "layer", "object", "list", kCatalog, "objects"};
        all.insert(all.end(), flags.begin(), flags.end());
        return harness_.run(all);
    }

    // Declared before data_, which is initialised with this harness's platform.
    CommandHarness harness_{families};
    ObjectFakeData data_{harness_.platform(qev::test::object::kDataApis)};
};

TEST_F(ObjectList, ShallowListingOfTheRootAsATable) {
    const CommandRun run = list({});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string when = "2024-01-02T03:04:05Z";
    // Prefixes have neither time nor size, so "top" alone makes up the total of 1 B.
    EXPECT_EQ(run.out, kHeader + row("a/", "commonPrefix", "", "") + row("b/", "commonPrefix", "", "") +
                           row("top", "object", when, "1") + "\n\nTotal size: 1 B\n" + kHint + "\n");
    const auto pages = harness_.platform().requestsTo("GET", kKeysPath);
    ASSERT_EQ(pages.size(), 2u) << "three entries in pages of two";
    // Accepts both a missing parameter and any value other than "true", as the fake treats them
    // alike.
    EXPECT_NE(ObjectFakeData::param(pages[0].query, "deep"), std::optional<std::string>("true"));
    EXPECT_FALSE(ObjectFakeData::param(pages[0].query, "parent")) << "no parent for the root";
}

TEST_F(ObjectList, DeepListingUnderAParentInEveryFormat) {
    const CommandRun run = list({"--key=a/", "--deep"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The order is by key, so "a/deeper/two" comes before "a/one". The total is 3 + 5 = 8 bytes.
    EXPECT_EQ(run.out, kHeader + row("a/deeper/two", "object", "2024-01-02T03:04:05Z", "3") +
                           row("a/one", "object", "2024-01-02T03:04:05Z", "5") + "\n\nTotal size: 8 B\n" + kHint +
                           "\n");
    EXPECT_EQ(ObjectFakeData::param(harness_.platform().requestsTo("GET", kKeysPath).back().query, "deep"),
              std::optional<std::string>("true"));

    // Quiet output is the bare names, one to a line, without header, total or hint.
    const CommandRun quiet = list({"--key=a/", "--deep", "--quiet"});
    EXPECT_EQ(quiet.out, "a/deeper/two\na/one\n");

    const CommandRun json = list({"--deep", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const boost::json::value parsed = boost::json::parse(json.out);
    const auto& items = parsed.at("results").at("items").as_array();
    // Four entries need two pages, so this also shows that the JSON output joins them.
    ASSERT_EQ(items.size(), 4u);
    // JSON writes the type as "Object", while the table shows "object".
    EXPECT_EQ(items[3], boost::json::parse(
                            R"({"name":"top","keyType":"Object","lastModified":"2024-01-02T03:04:05Z","size":1})"));

    const CommandRun shallowJson = list({"--json"});
    const boost::json::value shallowParsed = boost::json::parse(shallowJson.out);
    const auto& shallow = shallowParsed.at("results").at("items").as_array();
    // A prefix has no time or size members at all, not empty or null ones.
    EXPECT_EQ(shallow[0], boost::json::parse(R"({"name":"a/","keyType":"CommonPrefix"})"));
}

// The exact text of the forms the tests above leave open: JSON of several entries and of one, and the table without
// a terminal.
TEST_F(ObjectList, ExactJsonAndTableWithoutATerminal) {
    // Runs the expected items through the JSON writer, so the cases state only the content and the
    // order of the members, and the layout comes from writeIndented. The command ends its output
    // with one line break.
    const auto indented = [](const std::string& items) {
        return base::json::writeIndented(boost::json::parse(R"({"results":{"items":)" + items + "}}")) + "\n";
    };
    const std::string when = "2024-01-02T03:04:05Z";
    struct Case {
        std::vector<std::string> flags;
        bool terminal;
        std::string out;
    };
    // JSON is expected without bold codes even on a terminal. The table without a terminal keeps
    // its padding and loses only the bold codes. An empty result in JSON is still the full
    // document, with an empty array.
    for (const auto& c : std::vector<Case>{
             {{"--json"}, true,
              indented(R"([{"name":"a/","keyType":"CommonPrefix"},{"name":"b/","keyType":"CommonPrefix"},)"
                       R"({"name":"top","keyType":"Object","lastModified":")" +
                       when + R"(","size":1}])")},
             {{"--key=b/", "--json"}, true,
              indented(R"([{"name":"b/three","keyType":"Object","lastModified":")" + when + R"(","size":2000}])")},
             {{}, false,
              pad("name", 40) + pad("keyType", 30) + pad("lastModified", 50) + pad("size", 20) +
                  row("a/", "commonPrefix", "", "") + row("b/", "commonPrefix", "", "") + row("top", "object", when, "1") +
                  "\n\nTotal size: 1 B\nUse qev catalog layer object get <catalog ZRI> <layer ID> --key=<objectKey> to "
                  "read BLOBs from the object store layer\n"},
             {{"--key=nothing/", "--json"}, true, indented("[]")},
         }) {
        // Set on every pass, because the harness is shared by all the cases.
        harness_.terminal(c.terminal);
        const CommandRun run = list(c.flags);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.flags);
    }
}

TEST_F(ObjectList, SizesSumAndOnlyPrefixesHaveNoTotal) {
    const CommandRun sized = list({"--key=b/"});
    // 2000 bytes print with one decimal as 2.0 KB, whereas the small sums in the other tests are
    // whole numbers of B.
    EXPECT_THAT(sized.out, HasSubstr("\n\nTotal size: 2.0 KB\n" + kHint));
    // "a/d" is no folder, but it matches as a text prefix. The only entry is then the common
    // prefix "a/deeper/", so there is no size to sum and the total line is left out.
    const CommandRun prefixes = list({"--key=a/d"});
    EXPECT_EQ(prefixes.out, kHeader + row("a/deeper/", "commonPrefix", "", "") + "\n\n" + kHint + "\n")
        << "one empty line, then the hint";
}

TEST_F(ObjectList, EntriesWithoutTimeOrSizeLeaveThemOut) {
    // From here on the fake leaves out both the time and the size of objects.
    data_.bareListing(true);
    const CommandRun json = list({"--key=b/", "--json"});
    EXPECT_EQ(boost::json::parse(json.out).at("results").at("items").as_array()[0],
              boost::json::parse(R"({"name":"b/three","keyType":"Object"})"));
    const CommandRun table = list({"--key=b/"});
    // An object without a size gives empty cells and no total line, not a total of 0.
    EXPECT_EQ(table.out, kHeader + row("b/three", "object", "", "") + "\n\n" + kHint + "\n");
}

TEST_F(ObjectList, ALongNamePushesItsRow) {
    // 47 characters and the blank after them make 48, which is 8 more than the name column, so the
    // later cells shift right by 8 while keeping their own widths.
    const std::string longName = "c/" + std::string(45, 'n');
    data_.put(longName, FakeObject{"12"});
    const CommandRun run = list({"--key=c/"});
    EXPECT_EQ(run.out, kHeader + "\n" + longName + " " + pad("object ", 30) + pad("2024-01-02T03:04:05Z ", 50) +
                           pad("2 ", 20) + "\n\nTotal size: 2 B\n" + kHint + "\n");
}

TEST_F(ObjectList, EmptyListings) {
    const CommandRun underKey = list({"--key=nothing/"});
    // The message names the key that was asked for; the one for a whole layer, at the end of this
    // test, does not.
    EXPECT_EQ(underKey.out, "Layer contains no object store items under the specified key: nothing/\n");
    const CommandRun emptyKey = list({"--key", ""});
    ASSERT_EQ(emptyKey.exitCode, 0) << emptyKey.err;
    EXPECT_THAT(emptyKey.out, HasSubstr("top")) << "an empty parent lists the root";
    // Quiet suppresses the message about the empty result too.
    EXPECT_EQ(list({"--key=nothing/", "--quiet"}).out, "");
    const CommandRun json = list({"--key=nothing/", "--json"});
    EXPECT_TRUE(boost::json::parse(json.out).at("results").at("items").as_array().empty());

    // Empties the store through the delete command, so the last listing runs against a layer that
    // exists but holds nothing.
    for (const std::string key : {"a/one", "a/deeper/two", "b/three", "top"}) {
        ASSERT_EQ(harness_.run({"catalog", "layer", "object", "delete", kCatalog, "objects", "--key", key}).exitCode,
                  0);
    }
    EXPECT_EQ(list({}).out, "Layer contains no object store items\n");
}

TEST_F(ObjectList, RefusalsAndFailures) {
    const CommandRun otherType = harness_.run({"catalog", "layer", "object", "list", kCatalog, "versioned"});
    EXPECT_EQ(otherType.exitCode, 3);
    // The layer's type is refused before any listing request goes out.
    EXPECT_EQ(harness_.platform().requestsTo("GET", "/blob/v2/layers/versioned/keys").size(), 0u);

    // Takes the place of the listing handler that data_ registered for the same path, so this
    // listing is answered with 400.
    harness_.platform().on("GET", kKeysPath, support::Reply::json(R"({"title":"refused"})", 400));
    const CommandRun failed = list({});
    EXPECT_EQ(failed.exitCode, 3);
    // A failed listing leaves standard output empty, without even a header.
    EXPECT_EQ(failed.out, "");

    // An unknown catalog is a not-found with its own code, apart from the 3 of the two refusals
    // above.
    const CommandRun noCatalog =
        harness_.run({"catalog", "layer", "object", "list", "zri:ostrel:data:::absent", "objects"});
    EXPECT_EQ(noCatalog.exitCode, 4);
    EXPECT_THAT(noCatalog.err, HasSubstr("does not exist"));
}

}  // namespace

}  // namespace object_list_test
