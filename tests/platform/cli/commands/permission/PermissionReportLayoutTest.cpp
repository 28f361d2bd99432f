// The permission report's rows and nodes without a service: the tree, quiet and JSON layouts, the pruning, the
// breadth-first order of the quiet lines and the alias cache.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "base/console/Ansi.h"
#include "platform/cli/commands/permission/PermissionReport.h"
#include "support/OutputLines.h"

namespace {

using ostrel::platform::cli::ConsoleFormatHelper;
using Report = ostrel::platform::cli::commands::permission::PermissionReport;
using Row = Report::PermissionRow;
using Trie = Report::Trie;
using ::testing::ElementsAre;

// Builds a row with the members the layouts print, apart from the service alias, which stays
// unset. The resource is an optional so that a test can pass std::nullopt: the tree and quiet
// lines then show <no resource>, and the JSON leaves the key out.
Row row(const std::string& effect, const std::string& action, std::optional<std::string> resource,
        const std::string& service, const std::string& id) {
    Row made;
    made.effect = effect;
    made.action = action;
    made.resource = std::move(resource);
    made.serviceId = service;
    made.id = id;
    return made;
}

// The user of the layout example: a direct permission, a role and the realm with a policy.
std::vector<Trie> example() {
    // The leaves sit one, two and three levels below the header, so one example covers each depth
    // of guide lines. The nodes are built anew on each call because performInPlaceUpdate changes
    // the trie it is given.
    std::vector<Trie> nodes;
    nodes.push_back(Trie::leafOf(row("allow", "read", "zri:ostrel:data:::cat-a", "svc-data", "p-1")));
    nodes.push_back(
        Trie::node("zri:ostrel:authorization::org1:role/reader",
                   {Trie::leafOf(row("allow", "readResource", "zri:ostrel:data:::cat-b", "svc-data", "p-2"))}));
    // This leaf is the one denied row, the one without a resource and the one with the action
    // manage, which the pruning test filters on.
    nodes.push_back(Trie::node("zri:ostrel:account::org1:realm/org1",
                               {Trie::node("zri:ostrel:authorization::org1:policy/p1",
                                           {Trie::leafOf(row("deny", "manage", std::nullopt, "svc-acct", "p-3"))})}));
    return nodes;
}

// Without styling the expected texts hold no escape codes and can be written out as plain columns.
const ConsoleFormatHelper PLAIN(false);
const ConsoleFormatHelper STYLED(true);

TEST(PermissionReportLayout, DrawsTheTreeOfTheExample) {
    // The second argument becomes the first line as it stands. Empty braces take the default
    // widths, which print the action in 20 columns and the resource in 45.
    const std::string text = Report::format(example(), "zri:ostrel:account::org1:user/u1", {}, PLAIN);
    const std::string expected =
        "zri:ostrel:account::org1:user/u1\n"
        "├── allow read                for zri:ostrel:data:::cat-a                      (via svc-data)\n"
        "├── zri:ostrel:authorization::org1:role/reader\n"
        "│   └── allow readResource        for zri:ostrel:data:::cat-b                      (via svc-data)\n"
        "└── zri:ostrel:account::org1:realm/org1\n"
        "    └── zri:ostrel:authorization::org1:policy/p1\n"
        "        └── deny  manage              for <no resource>                                (via svc-acct)";
    EXPECT_LINES(text, expected);
    // With no nodes the header line is all that remains.
    EXPECT_LINES(Report::format({}, "zri:ostrel:account::org1:user/u1", {}, PLAIN), "zri:ostrel:account::org1:user/u1\n");
}

TEST(PermissionReportLayout, PrintsTheQuietLinesAndTheJsonOfTheExample) {
    // Quiet lines drop the header, the guide lines and the names of the parent nodes. The effect
    // takes 6 columns, so deny gets two spaces where allow gets one.
    EXPECT_LINES(Report::formatQuiet(example(), {}),
              "allow read                zri:ostrel:data:::cat-a                      svc-data\n"
              "allow readResource        zri:ostrel:data:::cat-b                      svc-data\n"
              "deny  manage              <no resource>                                svc-acct");
    EXPECT_EQ(Report::formatQuiet({}, {}), "");

    // The lineage lists the parent nodes from the top down and leaves out the leaf itself, so a
    // direct permission has an empty one. Comparing parsed values makes the order of the keys
    // irrelevant, while the order of the permissions still counts.
    const auto json = Report::formatJson(example());
    EXPECT_EQ(boost::json::value(json), boost::json::parse(R"({"permissions":[
        {"lineage":[],"resource":"zri:ostrel:data:::cat-a","effect":"allow","action":"read","id":"p-1","serviceId":"svc-data"},
        {"lineage":["zri:ostrel:authorization::org1:role/reader"],"resource":"zri:ostrel:data:::cat-b","effect":"allow",
         "action":"readResource","id":"p-2","serviceId":"svc-data"},
        {"lineage":["zri:ostrel:account::org1:realm/org1","zri:ostrel:authorization::org1:policy/p1"],"effect":"deny",
         "action":"manage","id":"p-3","serviceId":"svc-acct"}]})"));
    EXPECT_EQ(boost::json::value(Report::formatJson({})), boost::json::parse(R"({"permissions":[]})"));
}

TEST(PermissionReportLayout, ColoursTheEffectTheResourceAndTheService) {
    namespace ansi = base::console::ansi;
    const std::string gray = ansi::BRIGHT_BLACK;
    const std::string reset = ansi::RESET;
    const Report::Widths widths;
    // The resource is padded before formatZri adds its codes. Padding afterwards would count the
    // invisible codes as text and shift the service column.
    EXPECT_EQ(row("allow", "read", "zri:ostrel:data:::c", "s", "p").toString(widths, STYLED),
              std::string(ansi::GREEN) + "allow " + reset + ConsoleFormatHelper::padRight("read", 20) + gray + "for " +
                  reset + STYLED.formatZri(ConsoleFormatHelper::padRight("zri:ostrel:data:::c", 45)) + gray +
                  "(via s)" + reset);
    // Green needs the exact lower-case text: Allow and null turn red just as deny does. Calling
    // rfind with position 0 tests for a prefix without searching the rest of the line.
    for (const char* effect : {"deny", "Allow", "null"}) {
        EXPECT_EQ(row(effect, "a", std::nullopt, "s", "p").toString(widths, STYLED).rfind(ansi::RED, 0), 0u) << effect;
    }
    // The placeholder for a missing resource has its own colour, and its padding lies inside the
    // coloured part.
    EXPECT_NE(row("deny", "a", std::nullopt, "s", "p")
                  .toString(widths, STYLED)
                  .find(std::string(ansi::YELLOW) + ConsoleFormatHelper::padRight("<no resource>", 45) + reset),
              std::string::npos);
    // A missing service is printed as the word null. It starts at column 71, after 6 columns of
    // effect, 20 of action and 45 of resource.
    Row withoutService = row("allow", "a", "r", "s", "p");
    withoutService.serviceId.reset();
    EXPECT_EQ(withoutService.quiet(widths).substr(71), "null");
    // A printed column is five wider than the width given for it: 18 becomes 23 for the action and
    // 50 becomes 55 for the resource.
    Report::Widths wide{18, 50};
    EXPECT_EQ(row("allow", "a", "r", "s", "p").quiet(wide),
              "allow " + ConsoleFormatHelper::padRight("a", 23) + ConsoleFormatHelper::padRight("r", 55) + "s");
}

TEST(PermissionReportLayout, PrunesRejectedRowsAndEmptyBranches) {
    // The update works on the children of a node, so the list is hung below a root without a name,
    // and only its children are printed afterwards.
    Trie root = Trie::node("", example());
    root.children->push_back(Trie::node("zri:ostrel:authorization::org1:role/empty"));
    Report::AliasCache cache;
    int lookups = 0;
    // The first argument tells which rows stay. Dropping manage empties policy/p1, which in turn
    // empties realm/org1, so both go, as does the role that had no rows from the start. The false
    // switches the aliases off, so the lookup must not run.
    root.performInPlaceUpdate([](const Row& r) { return r.action != "manage"; }, cache, false,
                              [&](const std::string&) -> std::optional<std::optional<std::string>> {
                                  ++lookups;
                                  return std::nullopt;
                              });
    EXPECT_LINES(Report::format(*root.children, "h", {}, PLAIN),
              "h\n"
              "├── allow read                for zri:ostrel:data:::cat-a                      (via svc-data)\n"
              "└── zri:ostrel:authorization::org1:role/reader\n"
              "    └── allow readResource        for zri:ostrel:data:::cat-b                      (via svc-data)");
    EXPECT_EQ(lookups, 0);

    // The root outlives the loss of all its rows: children stays set and is merely empty, so
    // callers can still dereference it. The lookup may be nullptr here because aliases are off.
    Trie none = Trie::node("", example());
    none.performInPlaceUpdate([](const Row&) { return false; }, cache, false, nullptr);
    EXPECT_TRUE(none.children && none.children->empty());
}

TEST(PermissionReportLayout, PutsAliasesOnRowsLookingEachServiceUpOnceWhenItAnswers) {
    Trie root = Trie::node("", example());
    root.children->push_back(Trie::leafOf(row("allow", "write", "zri:ostrel:data:::cat-c", "svc-data", "p-4")));
    root.children->push_back(Trie::leafOf(row("allow", "list", std::nullopt, "svc-acct", "p-5")));
    std::vector<std::string> asked;
    Report::AliasCache cache;
    // The outer optional tells whether the lookup got an answer, the inner one holds the alias.
    // Three rows name svc-data and share one cached answer; two name svc-acct, whose failure is
    // not cached, so it is asked for twice.
    root.performInPlaceUpdate([](const Row&) { return true; }, cache, true,
                              [&](const std::string& id) -> std::optional<std::optional<std::string>> {
                                  asked.push_back(id);
                                  if (id == "svc-data") return std::optional<std::string>("data");
                                  return std::nullopt;  // the lookup failed: asked again for the next row
                              });
    EXPECT_THAT(asked, ElementsAre("svc-data", "svc-acct", "svc-acct"));
    // Each top node is flattened in turn, so the write row at the top level still follows the
    // manage row three levels deep. Where the lookup failed the service id stays in the last
    // column.
    EXPECT_LINES(Report::formatQuiet(*root.children, {}),
              "allow read                zri:ostrel:data:::cat-a                      data\n"
              "allow readResource        zri:ostrel:data:::cat-b                      data\n"
              "deny  manage              <no resource>                                svc-acct\n"
              "allow write               zri:ostrel:data:::cat-c                      data\n"
              "allow list                <no resource>                                svc-acct");
    // In the JSON an alias takes the place of the service id, so a permission carries one key or
    // the other. Index 2 is the manage row, whose lookup failed.
    const auto json = Report::formatJson(*root.children);
    const auto& first = json.at("permissions").at(0).as_object();
    EXPECT_EQ(first.at("serviceAlias"), "data");
    EXPECT_FALSE(first.contains("serviceId"));
    EXPECT_EQ(json.at("permissions").at(2).at("serviceId"), "svc-acct");
    EXPECT_FALSE(json.at("permissions").at(2).as_object().contains("serviceAlias"));
}

TEST(PermissionReportLayout, FlattensBreadthFirst) {
    // A comes before b among the children, but its row lies one level deeper. Going breadth first
    // yields b and then a1; going depth first would yield a1 first.
    Trie node = Trie::node("n", {Trie::node("A", {Trie::leafOf(row("allow", "a1", "r", "s", "1"))}),
                                 Trie::leafOf(row("allow", "b", "r", "s", "2"))});
    std::vector<std::string> actions;
    for (const auto& r : node.flatten()) actions.push_back(*r.action);
    EXPECT_THAT(actions, ElementsAre("b", "a1"));
    // The tree layout keeps the order of the children, so here a1 is drawn above b.
    EXPECT_LINES(
        Report::format({node}, "h", {}, PLAIN),
        "h\n└── n\n    ├── A\n    │   └── allow a1                  for r                                            "
        "(via s)\n    └── allow b                   for r                                            (via s)");
}

}  // namespace
