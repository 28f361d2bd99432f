/*
 * Checks how a table is split into parts by id, how optional filters and limits turn into SQL, and
 * how records travel as text tokens. The query tests share one path: fill() loads an in-memory IDS
 * table with ids of a known order, a query is extended with a part, filter or limit, and rows()
 * runs it and counts what comes back. Expected results are therefore plain row counts that can be
 * worked out from the ids. The token and Base64 tests need no database.
 */
#include <gtest/gtest.h>

#include <boost/describe.hpp>

#include "LocalDbTestSupport.h"
#include "base/json/JsonWriter.h"
#include "platform/data/local/dataservice/db/utils/PartQueryExtensions.h"
#include "platform/data/local/dataservice/db/utils/Utils.h"

using namespace localdb_test;
using ds::utils::PartitionQueryExtensions;
using ds::utils::PartQueryExtensions;
using ds::utils::Utils;
using Part = PartQueryExtensions::Part;

namespace {

// Zero-padding makes text order equal numeric order up to 99999: "00500" sorts before "02500",
// while "500" would sort after "2500". The bounds of the parts are compared as text, so they rely
// on this.
std::string id(int position) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d", position);
    return text;
}

// Replaces the whole table in one transaction, so cases can follow each other on one database.
// Rows go in from the highest id down: insertion order is the reverse of id order, and parts taken
// in insertion order would fail the bounds.
void fill(ds::CatalogDatabase& database, int n) {
    database.run<void>(db::transactionally<void>([n](db::Connection& c) {
        c.execute("DELETE FROM IDS");
        for (int i = n - 1; i >= 0; --i) c.execute("INSERT INTO IDS (ID, PARTITION) VALUES (?, ?)", {id(i), id(i)});
    }));
}

std::int64_t rows(ds::CatalogDatabase& database, const db::Query& query) {
    return database.run<std::int64_t>([&](db::Connection& c) {
        std::int64_t n = 0;
        c.query(query.sql(), query.parameters(), [&](SQLite::Statement&) { ++n; });
        return n;
    });
}

struct TokenRecord {
    std::string key;
    std::optional<std::string> blob;
    std::int64_t offset = 0;
};
// The JSON conversion finds the fields through this description, so a new field must be listed
// here too in order to travel in a token.
BOOST_DESCRIBE_STRUCT(TokenRecord, (), (key, blob, offset))

}  // namespace

TEST(PartQueries, PartsOfTheTable) {
    auto database = openMemory("parts-abc");
    exec(*database, "CREATE TABLE IDS (ID TEXT PRIMARY KEY, PARTITION TEXT)");
    // The 8 caps the parts: 16 requested over 10000 rows give 8 parts of 1250.
    PartQueryExtensions extensions(*database, 8);
    const auto query = extensions.rich(db::Query{"IDS"});
    struct Case {
        int identifiers, requested;
        std::vector<std::pair<int, int>> bounds;  // -1: no bound
        std::vector<int> sizes;
    };
    // Parts hold at least 500 rows, except for a short last one. A single row left over joins the
    // part before it, while two form their own: 1001 rows give 500 and 501, 1002 give 500, 500 and
    // 2. The remainder can thus add a part beyond the requested number, as 10002 rows in 4 parts
    // give 5.
    const std::vector<Case> cases{
        {0, 4, {{-1, -1}}, {0}},
        {501, 4, {{-1, -1}}, {501}},
        {502, 4, {{-1, 500}, {500, -1}}, {500, 2}},
        {1001, 4, {{-1, 500}, {500, -1}}, {500, 501}},
        {1002, 4, {{-1, 500}, {500, 1000}, {1000, -1}}, {500, 500, 2}},
        {10000, 4, {{-1, 2500}, {2500, 5000}, {5000, 7500}, {7500, -1}}, {2500, 2500, 2500, 2500}},
        {10002, 4, {{-1, 2500}, {2500, 5000}, {5000, 7500}, {7500, 10000}, {10000, -1}}, {2500, 2500, 2500, 2500, 2}},
        {10000, 16, {}, std::vector<int>(8, 1250)},
        {2000, 1, {{-1, -1}}, {2000}},
    };
    for (const auto& c : cases) {
        fill(*database, c.identifiers);
        const auto parts = database->run(query.getParts(c.requested, "ID"));
        // Stops the test on a mismatch, since the loop below indexes the expected values by part.
        ASSERT_EQ(parts.size(), c.sizes.size()) << c.identifiers << "/" << c.requested;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!c.bounds.empty()) {
                const auto [lower, upper] = c.bounds[i];
                EXPECT_EQ(parts[i].startInclusive, lower < 0 ? std::nullopt : std::optional(id(lower)));
                EXPECT_EQ(parts[i].endExclusive, upper < 0 ? std::nullopt : std::optional(id(upper)));
            }
            // Neighbours share a bound, which belongs to the later part only. With 502 rows,
            // "00500" ends the first part at 500 rows and opens the second, which holds "00500"
            // and "00501".
            EXPECT_EQ(rows(*database, query.filterByPartMaybe(parts[i], "ID")), c.sizes[i])
                << c.identifiers << "/" << c.requested << " part " << i;
        }
    }
    for (int n : {0, -3}) {
        try {
            query.getParts(n, "ID");
            ADD_FAILURE();
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      "requirement failed: numRequestedParts must be a positive number [" + std::to_string(n) + "]");
        }
    }
    database->close();
}

TEST(PartQueries, PartitionFiltersAndLimits) {
    auto database = openMemory("filters-abc");
    exec(*database, "CREATE TABLE IDS (ID TEXT PRIMARY KEY, PARTITION TEXT)");
    fill(*database, 10);
    PartitionQueryExtensions extensions(*database);
    const auto query = extensions.rich(db::Query{"IDS"});
    EXPECT_EQ(rows(*database, query.filterByIdMaybe(std::nullopt)), 10);
    // An empty list matches no row, unlike an absent one, which does not filter at all.
    EXPECT_EQ(rows(*database, query.filterByIdMaybe(std::vector<std::string>{})), 0);
    // Ids are bound values, never SQL.
    EXPECT_EQ(rows(*database, query.filterByIdMaybe(std::vector<std::string>{id(1), id(2), "x' OR '1'='1"})), 2);
    EXPECT_EQ(rows(*database, query.limitMaybe(3)), 3);
    // Zero is a real limit, not a way to say unlimited.
    EXPECT_EQ(rows(*database, query.limitMaybe(0)), 0);
    EXPECT_EQ(rows(*database, query.limitMaybe(std::nullopt)), 10);
    // Table names are quoted with every '"' doubled.
    EXPECT_EQ(db::Query{"IDS\" WHERE 1=0; --"}.sql(), "SELECT * FROM \"IDS\"\" WHERE 1=0; --\"");
    database->close();
}

TEST(Tokens, RoundTripInUtf8) {
    const std::vector<TokenRecord> records{
        {"plain/key", std::nullopt, 0}, {"straße/日本/ü", "blob-1", 42}, {"emoji-😀", "", -1}};
    for (const auto& record : records) {
        const auto token = Utils::Tokenizer::toToken(record);
        // The allowed set has no '+', '/' or '=', so a token can stand in a URL unescaped.
        EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        const auto back = Utils::Tokenizer::fromToken<TokenRecord>(token);
        EXPECT_EQ(back.key, record.key);
        // An absent blob and an empty one must stay distinct; the records hold one of each.
        EXPECT_EQ(back.blob, record.blob);
        EXPECT_EQ(back.offset, record.offset);
        std::string stripped = token;
        while (!stripped.empty() && stripped.back() == '=') stripped.pop_back();
        EXPECT_EQ(Utils::Tokenizer::fromToken<TokenRecord>(stripped).key, record.key);
        // A token in the standard alphabet with its fill reads as well.
        const auto standard = ds::utils::base64Encode(base::json::writeCompact(base::json::toJson(record)));
        EXPECT_EQ(Utils::Tokenizer::fromToken<TokenRecord>(standard).key, record.key);
    }
}

TEST(Tokens, Base64) {
    // The last pair reaches the end of the alphabet: bytes ff fe split into the six-bit values 63,
    // 63 and 56, giving "//4", and one '=' fills the group of four.
    const std::vector<std::pair<std::string, std::string>> encodings{
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xff\xfe", "//4="}};
    for (const auto& [bytes, text] : encodings) {
        EXPECT_EQ(ds::utils::base64Encode(bytes), text);
        EXPECT_EQ(ds::utils::base64Decode(text), bytes);
    }
    try {
        ds::utils::base64Decode("ab-_");
        FAIL();
    } catch (const std::invalid_argument& e) {
        // The code is the hexadecimal value of the first bad character, here '-', so the '_' after
        // it is not reported.
        EXPECT_STREQ(e.what(), "Illegal base64 character 2d");
    }
    // Fill must complete a group of four exactly, and a lone character carries only six bits, too
    // few for a byte.
    for (const auto* bad : {"Zm9v=", "Zg=", "Z", "Zg==="})
        EXPECT_THROW(ds::utils::base64Decode(bad), std::invalid_argument) << bad;
    EXPECT_ANY_THROW(Utils::Tokenizer::fromToken(ds::utils::base64Encode("not json")));
    // The text decodes to a quoted JSON string whose single byte ff is not valid UTF-8.
    EXPECT_ANY_THROW(Utils::Tokenizer::fromToken(ds::utils::base64Encode("\"\xff\"")));
}

TEST(Tokens, UsingClosesOnce) {
    struct Resource {
        // A count rather than a flag, so that a second close would show.
        int closed = 0;
        void close() { ++closed; }
    };
    Resource ok;
    EXPECT_EQ(Utils::using_(ok, [](Resource&) { return 7; }), 7);
    EXPECT_EQ(ok.closed, 1);
    Resource failing;
    // The explicit int is needed: a body that only throws would otherwise be deduced to return
    // void.
    EXPECT_THROW(Utils::using_(failing, [](Resource&) -> int { throw std::runtime_error("f"); }), std::runtime_error);
    EXPECT_EQ(failing.closed, 1);
}
