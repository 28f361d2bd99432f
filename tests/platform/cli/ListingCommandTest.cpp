// Listing commands: one description of the columns gives the verbose table, quiet ids, CSV and JSON, written as the
// rows come; the example command of the test family ("test layers") in every format and with a not-found failure of
// the data client; the one table of exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/describe.hpp>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "account/oauth2/TokenRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/Columns.h"
#include "platform/cli/CommandExecutor.h"
#include "platform/cli/CommandGroup.h"
#include "platform/cli/CommandOutput.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/exception/ConfigFileException.h"
#include "platform/cli/exception/NotFoundException.h"
#include "platform/cli/exception/ResourceNotFoundException.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/data/client/DataClientException.h"
#include "support/CommandHarness.h"
#include "support/OutputLines.h"
#include "testcli/TestCommands.h"

namespace listing_command_test {

namespace {

using namespace ostrel::platform::cli;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;
namespace dc = ostrel::platform::data::client;

// The size is optional so that the tests can cover a value that is absent: an empty cell in the
// table and CSV, no member at all in the JSON.
struct Item {
    std::string id;
    std::optional<int> size;
};

const Columns<Item>& itemColumns() {
    // Built once and returned by reference, so the description outlives every RowWriter that is
    // made from it. quietId() marks the column declared just before it, here SIZE and not the id.
    // NOTE has two getters, a text for the table and CSV and a value of its own for the JSON.
    static const Columns<Item> columns = Columns<Item>()
                                             .column("ITEM ID", "id", &Item::id)
                                             .column("SIZE", "size", &Item::size)
                                             .quietId()
                                             .column(
                                                 "NOTE", "note", [](const Item& item) { return "of " + item.id; },
                                                 [](const Item& item) -> std::optional<boost::json::value> {
                                                     return boost::json::object{{"of", item.id}};
                                                 });
    return columns;
}

std::string rendered(const std::vector<Item>& items, OutputFormat format) {
    std::ostringstream out;
    std::ostringstream err;
    CommandOutput output(out, err, ConsoleStyles{});
    RowWriter<Item> rows(output, itemColumns(), format);
    rows.addAll(items);
    // finish() is part of every listing and not an optional flush: the header of an empty table
    // and the closing brackets of the JSON depend on it, so the text is read only afterwards.
    rows.finish();
    return qev::test::withNewlines(out.str());
}

TEST(Columns, OneDescriptionGivesEveryFormat) {
    // The comma in the first id forces quoting in CSV but not in the table; the second item lacks
    // its size.
    const std::vector<Item> items{{"a,b", 12}, {"c", std::nullopt}};
    // Each width is the longest cell or title plus one blank between columns: 7 + 1 for ITEM ID, 4
    // + 1 for SIZE and 6 for "of a,b", together the 19 dashes. The last column is padded too, so
    // "of c" ends in two blanks.
    EXPECT_EQ(rendered(items, OutputFormat::VERBOSE),
              "ITEM ID SIZE NOTE  \n"
              "-------------------\n"
              "a,b     12   of a,b\n"
              "c            of c  \n");
    EXPECT_EQ(rendered(items, OutputFormat::CSV), "ITEM ID,SIZE,NOTE\n\"a,b\",12,\"of a,b\"\nc,,of c\n");
    // The marked column holds the quiet id; an empty one is an empty line.
    EXPECT_EQ(rendered(items, OutputFormat::QUIET), "12\n\n");
    // The second object has no "size" member, rather than a null, while the note appears in its
    // object form.
    boost::json::object expected{
        {"items", boost::json::array{
                      boost::json::object{{"id", "a,b"}, {"size", 12}, {"note", boost::json::object{{"of", "a,b"}}}},
                      boost::json::object{{"id", "c"}, {"note", boost::json::object{{"of", "c"}}}}}}};
    EXPECT_EQ(rendered(items, OutputFormat::JSON), base::json::writeIndented(expected) + "\n");
}

// Written as the rows come, the JSON result is still exactly the writer's text of the whole result.
TEST(Columns, StreamedJsonIsTheWritersTextOfTheWholeResult) {
    std::vector<Item> items;
    // The item is added at the end of the round, so the rounds see 0, 1, 2 and 3 rows. That covers
    // the empty list, a single row without a comma and the commas between several.
    for (int count = 0; count <= 3; ++count) {
        boost::json::array all;
        for (const auto& item : items) all.push_back(itemColumns().json(item));
        EXPECT_EQ(rendered(items, OutputFormat::JSON),
                  base::json::writeIndented(boost::json::object{{"items", all}}) + "\n")
            << count;
        items.push_back({"id-" + std::to_string(count), count});
    }
}

TEST(Columns, NothingIsWrittenBeforeTheFirstRowAndEmptyListingsKeepTheirHeaders) {
    std::ostringstream out;
    std::ostringstream err;
    CommandOutput output(out, err, ConsoleStyles{});
    for (auto format : {OutputFormat::VERBOSE, OutputFormat::CSV, OutputFormat::JSON, OutputFormat::QUIET}) {
        // The stream is shared by the four formats, so it is emptied before each writer is made;
        // otherwise the text of the previous format would fail the check.
        out.str("");
        RowWriter<Item> rows(output, itemColumns(), format);
        EXPECT_EQ(out.str(), "");
        rows.finish();
    }
    // Without rows only the titles set the widths, so the line has 7 + 1 + 4 + 1 + 4 = 17 dashes.
    EXPECT_EQ(rendered({}, OutputFormat::VERBOSE), "ITEM ID SIZE NOTE\n-----------------\n");
    EXPECT_EQ(rendered({}, OutputFormat::CSV), "ITEM ID,SIZE,NOTE\n");
    EXPECT_EQ(rendered({}, OutputFormat::QUIET), "");
    EXPECT_EQ(rendered({}, OutputFormat::JSON), "{\"items\": []}\n");
    // The two titles differ, but both columns would write the JSON member "a"; the clash is
    // refused while the columns are being declared.
    EXPECT_THROW(Columns<Item>().column("A", "a", &Item::id).column("B", "a", &Item::id), std::invalid_argument);
}

// Like rendered(), but the format helper is handed to the writer directly, so styles can be
// switched on without the CommandOutput having any.
std::string styledRendering(const Columns<Item>& columns, const std::vector<Item>& items, OutputFormat format,
                            bool styled) {
    std::ostringstream out;
    std::ostringstream err;
    CommandOutput output(out, err, ConsoleStyles{});
    RowWriter<Item> rows(output, columns, format, ConsoleFormatHelper(styled));
    rows.addAll(items);
    rows.finish();
    return qev::test::withNewlines(out.str());
}

// A verbose form of one line per row, framed: the heading always, the title and footer only with rows, the text for
// no rows instead; each part sees the format helper, the widths and the count of rows.
TEST(Columns, LinesWithTheirFrame) {
    // The returned function keeps its own copy of the texts, because it is called by the writer
    // long after the argument of this lambda is gone.
    const auto lines = [](std::vector<std::string> texts) { return [texts](const ListingFrame&) { return texts; }; };
    const Columns<Item> columns =
        Columns<Item>()
            .column("ITEM ID", "id", &Item::id)
            .lines([](const Item& item, const ConsoleFormatHelper& format) { return format.bold(item.id); })
            .heading(lines({"heading"}))
            .title(lines({"title"}))
            .whenEmpty(lines({"none"}))
            .footer([](const ListingFrame& frame) -> std::vector<std::string> {
                // Each element is a line of its own, so the empty one makes the blank line before
                // "2 listed".
                return {"", std::to_string(frame.rows) + " listed"};
            });
    const std::vector<Item> items{{"a", 1}, {"b", 2}};
    EXPECT_EQ(styledRendering(columns, items, OutputFormat::VERBOSE, false), "heading\ntitle\na\nb\n\n2 listed\n");
    // Only the row lines ask the helper for bold; the heading, title and footer return fixed texts
    // and stay plain when styles are on.
    EXPECT_EQ(styledRendering(columns, items, OutputFormat::VERBOSE, true),
              "heading\ntitle\n" + ConsoleFormatHelper(true).bold("a") + "\n" + ConsoleFormatHelper(true).bold("b") +
                  "\n\n2 listed\n");
    EXPECT_EQ(styledRendering(columns, {}, OutputFormat::VERBOSE, false), "heading\nnone\n");
    // No column is marked with quietId() here, and the quiet lines fall back to the id column. The
    // frame around the verbose lines does not appear in them.
    EXPECT_EQ(styledRendering(columns, items, OutputFormat::QUIET, false), "a\nb\n");
    // Without a text for no rows, an empty listing of lines writes nothing.
    EXPECT_EQ(
        styledRendering(
            Columns<Item>().column("ITEM ID", "id", &Item::id).lines([](const Item& item, const ConsoleFormatHelper&) {
                return item.id;
            }),
            {}, OutputFormat::VERBOSE, false),
        "");
}

// Fitted widths: the widest cell plus the margin, at least the minimum; styles apply to the padded cells, titles are
// bold one by one or as one text.
TEST(Columns, FittedWidthsStylesAndBoldTitles) {
    // Brackets instead of colours make the extent of the styled text visible: blanks inside them
    // prove that the cell was padded before the style was applied.
    const CellStyle bracketed = [](const ConsoleFormatHelper&, std::string_view text) {
        return "[" + std::string(text) + "]";
    };
    const auto fitted = [&bracketed](bool eachTitle) {
        // fit(2, 6) means a margin of 2 and a minimum of 6, and it applies to ID; style() belongs
        // to the same column. SIZE has a fixed width of 5, and NOTE has none.
        Columns<Item> columns = Columns<Item>()
                                    .column("ID", "id", &Item::id)
                                    .fit(2, 6)
                                    .style(bracketed)
                                    .column("SIZE", "size", &Item::size)
                                    .width(5)
                                    .column("NOTE", "note", [](const Item& item) { return "of " + item.id; });
        if (eachTitle) columns.boldEachTitle();
        return columns;
    };
    const std::vector<Item> items{{"alpha-1", 12}, {"b", std::nullopt}};
    // "alpha-1" has 7 characters, so ID becomes 7 + 2 = 9 wide, and "b" is filled up to the same
    // 9. SIZE takes 5, also when it is empty, and NOTE as the last column gets no blanks after it.
    EXPECT_EQ(styledRendering(fitted(false), items, OutputFormat::VERBOSE, false),
              "ID       SIZE NOTE\n[alpha-1  ]12   of alpha-1\n[b        ]     of b\n");
    const ConsoleFormatHelper bold(true);
    // Without rows the width of ID is the minimum: "ID" has 2 characters, and with the margin of 2
    // that is 4, less than 6. The whole header is one bold text here; with boldEachTitle() every
    // title is bold together with its padding.
    EXPECT_EQ(styledRendering(fitted(false), {}, OutputFormat::VERBOSE, true), bold.bold("ID    SIZE NOTE") + "\n");
    EXPECT_EQ(styledRendering(fitted(true), {}, OutputFormat::VERBOSE, true),
              bold.bold("ID    ") + bold.bold("SIZE ") + bold.bold("NOTE") + "\n");
    // The first argument is the margin, and a margin of zero is refused.
    EXPECT_THROW(Columns<Item>().column("ID", "id", &Item::id).fit(0), std::invalid_argument);
}

// The JSON list inside further objects is written as the rows come and is still the writer's text of the whole
// result; members beside the list make it wait for the end.
TEST(Columns, NestedJsonAndMembersBesideTheList) {
    // The names run from the outermost object inwards: "results" holds "page", which holds the
    // list. The list keeps its default name "items", whereas the constructor argument of the other
    // description renames it to "rows".
    const Columns<Item> nested = Columns<Item>().column("ITEM ID", "id", &Item::id).jsonWithin({"results", "page"});
    const Columns<Item> withMembers = Columns<Item>("rows").column("ITEM ID", "id", &Item::id).jsonMembers([] {
        return boost::json::object{{"zri", "z"}, {"version", 3}};
    });
    std::vector<Item> items;
    for (int count = 0; count <= 3; ++count) {
        boost::json::array all;
        for (const auto& item : items) all.push_back(boost::json::object{{"id", item.id}});
        const boost::json::object whole{
            {"results", boost::json::object{{"page", boost::json::object{{"items", all}}}}}};
        EXPECT_EQ(styledRendering(nested, items, OutputFormat::JSON, false), base::json::writeIndented(whole) + "\n")
            << count;
        // The order of the members counts, because texts are compared: the extra members come
        // first and the list last.
        const boost::json::object beside{{"zri", "z"}, {"version", 3}, {"rows", all}};
        EXPECT_EQ(styledRendering(withMembers, items, OutputFormat::JSON, false),
                  base::json::writeIndented(beside) + "\n")
            << count;
        items.push_back({"id-" + std::to_string(count), count});
    }
}

// Registers only the example family, so these tests do not depend on the shipped commands.
void testFamilies(CommandRegistry& registry) {
    registry.add("test", qev::testcli::makeTestCommandGroup);
}

// The second layer has a name too long for the table and no content type, which shows how each
// format treats a cut and a missing value.
const char* const kLayers = R"({"items":[{"id":"roads","name":"Roads","contentType":"application/x-protobuf"},)"
                            R"({"id":"rivers","name":"Rivers and lakes of the whole country"}]})";

class ExampleCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the catalog c1 gets an answer; the test of the unknown catalog relies on others
        // having none.
        harness_.platform().on("GET", "/config/v1/catalogs/c1/layers", support::Reply::json(kLayers));
    }

    CommandHarness harness_{testFamilies};
};

TEST_F(ExampleCommand, ListsTheLayersInEveryFormat) {
    struct Case {
        std::vector<std::string> flags;
        std::optional<std::string> qevOutput;
        std::string out;
    };
    // The table shortens the long name to 23 characters, 20 of the text and three dots. CSV and
    // JSON carry it whole, since programs read them.
    const std::string table =
        "ID     NAME                    CONTENT TYPE          \n"
        "-----------------------------------------------------\n"
        "roads  Roads                   application/x-protobuf\n"
        "rivers Rivers and lakes of ...                       \n";
    const std::string csv =
        "ID,NAME,CONTENT TYPE\n"
        "roads,Roads,application/x-protobuf\n"
        "rivers,Rivers and lakes of the whole country,\n";
    // The list is named "layers" and not "items", and the second layer leaves out its content type
    // instead of writing null.
    const std::string json =
        "{\"layers\": [\n"
        "    {\n"
        "        \"name\": \"Roads\",\n"
        "        \"id\": \"roads\",\n"
        "        \"contentType\": \"application/x-protobuf\"\n"
        "    },\n"
        "    {\n"
        "        \"name\": \"Rivers and lakes of the whole country\",\n"
        "        \"id\": \"rivers\"\n"
        "    }\n"
        "]}\n";
    // The last case sets a flag against the variable: --quiet wins over QEV_OUTPUT=json. The two
    // before it show that the variable alone gives the same text as the flag.
    for (const auto& c : std::vector<Case>{
             {{}, std::nullopt, table},
             {{"--quiet"}, std::nullopt, "roads\nrivers\n"},
             {{"--csv"}, std::nullopt, csv},
             {{"--json"}, std::nullopt, json},
             {{}, "json", json},
             {{}, "csv", csv},
             {{"--quiet"}, "json", "roads\nrivers\n"},
         }) {
        std::vector<std::string> args{"test", "layers", "--catalog", "c1"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        CommandRun run = harness_.run(args, {{"QEV_OUTPUT", c.qevOutput}});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << (c.flags.empty() ? c.qevOutput.value_or("") : c.flags.front());
        EXPECT_EQ(run.err, "");
    }
    // Signed in once per run with the preset credentials, the API found by the preset lookup.
    EXPECT_EQ(harness_.account().tokenRequests(), 7u);
    for (const auto& request : harness_.platform().requests()) {
        // The recorded requests can include others than the one for the layers, such as the lookup
        // of the API, and those are passed over.
        if (request.path != "/config/v1/catalogs/c1/layers") continue;
        // rfind with position 0 is a test for the prefix: it can match only at the start. A
        // request without the header gives an empty text and fails.
        EXPECT_EQ(request.header("Authorization").value_or("").rfind("Bearer token-", 0), 0u);
    }
}

TEST_F(ExampleCommand, AnUnknownCatalogIsANotFoundFailureOfTheDataClient) {
    // The second name contains a sequence that clears the screen of a terminal. It must still
    // reach the platform as the name of a catalog, but not come back unchanged in the error
    // message.
    for (const std::string catalog : {"c2", "c\x1b[2J"}) {
        CommandRun run = harness_.run({"test", "layers", "--catalog", catalog, "--json"});
        EXPECT_EQ(run.exitCode, 4) << run.err;
        // The request fails before a row is written, so not even the opening of the JSON may
        // appear.
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr("ERROR: Catalog "));
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    }
    // In the path the escape character is encoded as %1B and the bracket as %5B, while "2J" stays
    // as it is.
    EXPECT_EQ(harness_.platform().count("GET", "/config/v1/catalogs/c%1B%5B2J/layers"), 1u);
    CommandRun missingOption = harness_.run({"test", "layers"});
    // A missing option is an error of the command line and exits 1, unlike the 4 for a catalog
    // that does not exist.
    EXPECT_EQ(missingOption.exitCode, 1);
    EXPECT_THAT(missingOption.err, HasSubstr("The following option is required: --catalog"));
}

// A listing command that runs in another client configuration mode.
struct Offline : CsvCommand<Item> {
    Offline() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .csv = true}) {}
    std::string getDescription() const override { return "Lists the run's mode"; }
    ClientConfigurationMode getClientConfigurationMode() const override {
        return ClientConfigurationMode::LOCAL_OFFLINE;
    }
    const Columns<Item>& columns() const override { return itemColumns(); }
    void listRows(ExecutionContext& context, RowWriter<Item>& rows) override {
        // The row carries the mode read from the context, not the constant above, so the output
        // shows which mode the run really had.
        rows.add({std::string(base::text::enumText(context.getClientConfigurationMode())), 1});
    }
};

TEST(CsvCommand, RunsInTheCommandsClientConfigurationMode) {
    // The registry gets a factory rather than a command, so each call makes a fresh Offline.
    CommandHarness harness(
        [](CommandRegistry& registry) { registry.add("offline", [] { return std::make_unique<Offline>(); }); });
    CommandRun run = harness.run({"offline", "--csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ITEM ID,SIZE,NOTE\nlocal-offline,1,of local-offline\n");
}

// Builds a failure with a cause. std::throw_with_nested attaches the exception being handled at
// that moment, so the outer one has to be thrown from inside the handler of the inner one; the
// second handler then catches the pair as a pointer.
template <typename Outer, typename Inner>
std::exception_ptr nested(const Outer& outer, const Inner& inner) {
    try {
        try {
            throw inner;
        } catch (...) {
            std::throw_with_nested(outer);
        }
    } catch (...) {
        return std::current_exception();
    }
    // Not reached, since the code above always throws; it only gives the function a result on
    // every path.
    return nullptr;
}

// A not-found failure of any layer exits 4, also as the cause of another failure.
TEST(CommandExecutor, OneTableOfExitCodes) {
    struct Case {
        std::string name;
        std::exception_ptr failure;
        ExitCode code;
    };
    // The cause decides through its status: 404 means not found, while 500 and 401 remain
    // execution errors, for the data client as for the sign-in. The configuration case shows the
    // precedence, because the outer ConfigFileException wins over the not-found failure nested in
    // it.
    const Case cases[] = {
        {"command line", std::make_exception_ptr(NotFoundException("x")), ExitCode::ERROR_NOT_FOUND},
        {"resource", std::make_exception_ptr(ResourceNotFoundException("x")), ExitCode::ERROR_NOT_FOUND},
        {"data client", std::make_exception_ptr(dc::NotFoundException("x")), ExitCode::ERROR_NOT_FOUND},
        {"data client cause", nested(std::runtime_error("listing failed"), dc::NotFoundException("x")),
         ExitCode::ERROR_NOT_FOUND},
        {"data client 404",
         std::make_exception_ptr(dc::DataClientNonRetriableException(
             std::string("failed"), std::make_exception_ptr(dc::HttpStatusException(404, "Not Found")))),
         ExitCode::ERROR_NOT_FOUND},
        {"data client 500",
         std::make_exception_ptr(dc::DataClientNonRetriableException(
             std::string("failed"), std::make_exception_ptr(dc::HttpStatusException(500, "broken")))),
         ExitCode::ERROR_EXECUTION},
        {"sign-in 404",
         nested(std::runtime_error("Unable to authenticate"), ostrel::account::AccessTokenException(404, std::nullopt)),
         ExitCode::ERROR_NOT_FOUND},
        {"sign-in 401",
         nested(std::runtime_error("Unable to authenticate"), ostrel::account::AccessTokenException(401, std::nullopt)),
         ExitCode::ERROR_EXECUTION},
        {"configuration", nested(ConfigFileException("bad file"), dc::NotFoundException("x")),
         ExitCode::ERROR_CONFIGURATION_FILE},
        {"plain", std::make_exception_ptr(std::runtime_error("x")), ExitCode::ERROR_EXECUTION},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandExecutor::exitCodeOf(c.failure), c.code) << c.name;
}

// The padded forms listings keep: a cell padded as it is (no blank after it), a title padded over unpadded cells,
// lines under the header of an empty table, and quiet output that starts with an empty line.
TEST(Columns, PaddedTablesKeepEachListingsSpacing) {
    // widthUnspaced(4) pads to 4 characters and adds no blank, so "abc" gets one and "abcd"
    // touches the next cell, as in "abcdof abcd". titleWidth(6) widens only the title, to "NOTE
    // ", and leaves the cells below it as they are.
    const auto columns = Columns<Item>()
                             .column("ID", "id", &Item::id)
                             .widthUnspaced(4)
                             .column("NOTE", "note", [](const Item& item) { return "of " + item.id; })
                             .titleWidth(6)
                             .belowEmptyHeader([](const ListingFrame&) { return std::vector<std::string>{"none"}; })
                             .blankLineBeforeQuiet();
    EXPECT_EQ(styledRendering(columns, {{"abc", 1}, {"abcd", 2}}, OutputFormat::VERBOSE, false),
              "ID  NOTE  \nabc of abc\nabcdof abcd\n");
    EXPECT_EQ(styledRendering(columns, {}, OutputFormat::VERBOSE, false), "ID  NOTE  \nnone\n");
    EXPECT_EQ(styledRendering(columns, {{"a", 1}, {"b", 2}}, OutputFormat::QUIET, false), "\na\nb\n");
    // The blank line belongs to the first quiet line, so a listing without rows stays entirely
    // empty.
    EXPECT_EQ(styledRendering(columns, {}, OutputFormat::QUIET, false), "");
}

// Quiet lines of rows without their id: empty lines among rows that have one, nothing at all when no row has it.
TEST(Columns, QuietRowsWithoutTheirIdPrintNothingUnlessAnotherRowHasOne) {
    const auto columns = Columns<Item>().column("ID", "id", &Item::id).blankLineBeforeQuiet().blankLineAfterQuiet();
    struct Case {
        std::vector<Item> items;
        std::string out;
    };
    // Whether the first row prints its empty line is known only once a later row has an id, so
    // such lines have to be held back. In the third case the output is the leading blank line, the
    // empty line of the first row, "b" and the closing blank line; in the fourth the empty line
    // comes after "a".
    for (const auto& c : std::vector<Case>{
             {{{"", 1}}, ""},
             {{{"", 1}, {"", 2}, {"", 3}}, ""},
             {{{"", 1}, {"b", 2}}, "\n\nb\n\n"},
             {{{"a", 1}, {"", 2}}, "\na\n\n\n"},
         }) {
        EXPECT_EQ(styledRendering(columns, c.items, OutputFormat::QUIET, false), c.out) << c.items.size();
    }
}

// A row that stands as several table rows (one per linked option, say): the CSV lines and the table have them all,
// the quiet lines and the JSON the row once.
TEST(Columns, ARowStandsAsSeveralTableRows) {
    const auto columns = Columns<Item>()
                             .column("ID", "id", &Item::id)
                             .column("SIZE", "size", &Item::size)
                             .tableRows([](const Item& item) {
                                 // The expanded rows are complete items, so they can differ from
                                 // the row they stand for: the size is 1 and 2 here, though the
                                 // item itself has none.
                                 return std::vector<Item>{{item.id, 1}, {item.id, 2}};
                             });
    const std::vector<Item> items{{"a", std::nullopt}};
    EXPECT_EQ(styledRendering(columns, items, OutputFormat::CSV, false), "ID,SIZE\na,1\na,2\n");
    EXPECT_EQ(styledRendering(columns, items, OutputFormat::VERBOSE, false), "ID SIZE\n-------\na  1   \na  2   \n");
    // Taken from the original row, hence a single "a". The JSON below likewise has no "size",
    // since only the expanded rows carry one.
    EXPECT_EQ(styledRendering(columns, items, OutputFormat::QUIET, false), "a\n");
    EXPECT_EQ(styledRendering(columns, items, OutputFormat::JSON, false),
              base::json::writeIndented(
                  boost::json::object{{"items", boost::json::array{boost::json::object{{"id", "a"}}}}}) +
                  "\n");
}

// The listings whose result is a JSON object assembled by key (JsonCommand), or whose rows are JSON objects read by
// key, rather than typed rows, each with its reason; every other listing of the shipped families writes typed rows
// (CsvCommand).
const std::map<std::string, std::string> kKeyStringListings = {
    {"permission list", "the service's answer passed through, less its null members"},
    {"resource action list", "the service's answer passed through, its members beside the actions"},
    {"resource type list", "the service's page passed through, its page token beside the items"},
    {"map project list", "each row the service's project configuration passed through"},
};

// Takes the key-string form: a result assembled by key, or rows that are JSON read by key.
bool takesKeyStrings(ostrel::platform::cli::BaseCommand& command) {
    // The command is known only by its base class, so its form is found by casts that give null
    // when they do not fit. CsvCommand of an object and CsvCommand of a value are unrelated types,
    // and each has to be asked for by itself.
    return dynamic_cast<JsonCommandBase*>(&command) != nullptr ||
           dynamic_cast<CsvCommand<boost::json::object>*>(&command) != nullptr ||
           dynamic_cast<CsvCommand<boost::json::value>*>(&command) != nullptr;
}

// A listing: a command named "list", or one whose description says it lists.
bool isListing(const std::string& name, const ostrel::platform::cli::BaseCommand& command) {
    // Groups are left out even if their description starts with "Lists ", because they only hold
    // commands and write no rows.
    return !command.isGroup() && (name == "list" || command.getDescription().starts_with("Lists "));
}

// Walks a family depth first. The node passed in is only descended into; a command is judged when
// its parent is visited, under the path of names joined by blanks, such as "resource action list",
// which is also the form of the keys in kKeyStringListings.
void collectListings(ostrel::platform::cli::BaseCommand& node, const std::string& path,
                     std::map<std::string, bool>& keyStringListings) {
    auto* group = dynamic_cast<ostrel::platform::cli::CommandGroup*>(&node);
    // A command that is no group has no children, which ends the recursion.
    if (group == nullptr) return;
    for (auto& [name, child] : group->createChildCommands()) {
        const std::string childPath = path + " " + name;
        if (isListing(name, *child)) {
            // Both answers are recorded, true and false, because the test needs the typed listings
            // as well, to count them and to look up each exception.
            keyStringListings[childPath] = takesKeyStrings(*child);
        }
        collectListings(*child, childPath, keyStringListings);
    }
}

TEST(ListingCommands, EveryShippedListingWritesTypedRows) {
    CommandRegistry registry;
    registerCommandFamilies(registry);
    std::map<std::string, bool> listings;
    for (const auto& [name, factory] : registry.entries()) {
        // The family is held in a variable while it is walked, since the walk works on a reference
        // to it.
        auto family = factory();
        collectListings(*family, name, listings);
    }
    // Guards the loops below, which would pass without checking anything if the walk found no
    // listings.
    ASSERT_GT(listings.size(), 40u);
    for (const auto& [path, keyString] : listings) {
        // The exceptions are checked in both directions: a listing in the table must still use key
        // strings, and one outside it must not, so the table cannot grow stale in either way.
        if (kKeyStringListings.contains(path)) {
            EXPECT_TRUE(keyString) << path << " writes typed rows now: take it off the exceptions";
        } else {
            EXPECT_FALSE(keyString) << path << " assembles its result by key strings instead of typed rows";
        }
    }
    // An entry whose command was renamed or removed fails here, as the loop above looks only at
    // listings that exist.
    for (const auto& [path, reason] : kKeyStringListings) EXPECT_TRUE(listings.contains(path)) << path;
}

}  // namespace

}  // namespace listing_command_test
