// The local metadata API over HTTP on a real catalog file: exact answers, part identifiers, and the refusals of
// the routes and of the service.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MetadataTestSupport.h"

namespace ostrel::platform::data::local::metadatatest {
namespace {

using dataservice::server::metadata::MetadataApiServlet;

// Sends raw HTTP requests to a metadata API on a real catalog file and compares statuses, headers
// and bodies as text. One service is shared by the suite; the tests read from it and don't change
// it, so their order doesn't matter. Tests that need a large layer build a service of their own
// with 1200 partitions.
class MetadataRoutesTest : public ::testing::Test {
protected:
    // Built once for the suite, since writing the catalog and starting the server for each test
    // would gain nothing. Code that runs before this point finds a null pointer.
    static void SetUpTestSuite() { service = new MetadataService(); }
    static void TearDownTestSuite() {
        delete service;
        // Set back to null so that the pointer doesn't dangle if the suite is set up again, e.g.
        // when the tests are repeated.
        service = nullptr;
    }

    static httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
        return service->client().Get(path, headers);
    }
    // For JSON errors only: a plain text or an empty body makes the parse throw, so the tests of
    // those answers compare the body directly.
    static std::string errorOf(const httplib::Result& answer) {
        const auto body = boost::json::parse(answer->body);
        return std::string(body.as_object().at("error").as_string());
    }
    // The partition ids of a listing, sorted (the store gives no order).
    static std::vector<std::string> ids(const httplib::Result& answer) {
        std::vector<std::string> out;
        const auto json = boost::json::parse(answer->body);
        for (const auto& p : json.at("partitions").as_array()) {
            out.emplace_back(p.at("partition").as_string());
        }
        // Duplicates are kept, so comparing the result with a list also shows that no partition
        // was sent twice.
        std::sort(out.begin(), out.end());
        return out;
    }

    static MetadataService* service;
};

MetadataService* MetadataRoutesTest::service = nullptr;

// Compares whole bodies as strings, which fixes the order of the keys and the absence of spaces,
// not just the values. A change in how the JSON is written fails here even if a parser would see
// no difference.
TEST_F(MetadataRoutesTest, AnswersAreExactCompactJson) {
    // The times are constants of the test catalog and enter the expected texts as plain decimal
    // numbers.
    const std::string t0 = std::to_string(T0), t1 = std::to_string(T1), t2 = std::to_string(T2);
    struct Case {
        std::string path;
        std::string body;
    };
    // Two ranges show the rule for versions: -1 to 0 returns version 0, and 1 to 2 returns version
    // 2 alone, as the start is exclusive. The two layerVersions cases show that a layer is listed
    // from its first version on: "two" appears at version 1 and is absent at version 0. A "+4" as
    // the number of parts is read as 4.
    const std::vector<Case> cases = {
        {MCAT + "/versions/latest", R"({"version":2})"},
        {MCAT + "/versions/latest?startVersion=1", R"({"version":2})"},
        {MCAT + "/versions/minimum", R"({"version":0})"},
        {MCAT + "/versions?startVersion=-1&endVersion=0",
         R"({"versions":[{"dependencies":[{"direct":true,"zri":"zri:local:data:::dep","version":7}],)"
         R"("partitionCounts":{"ver":2},"timestamp":)" +
             t0 + R"(,"version":0}]})"},
        {MCAT + "/versions?startVersion=1&endVersion=2",
         R"({"versions":[{"dependencies":[],"partitionCounts":{"ver":1},"timestamp":)" + t2 + R"(,"version":2}]})"},
        {MCAT + "/layerVersions?version=1", R"({"layerVersions":[{"layer":"two","version":1,"timestamp":)" + t1 +
                                                R"(},{"layer":"ver","version":1,"timestamp":)" + t1 +
                                                R"(}],"version":1})"},
        {MCAT + "/layerVersions?version=0",
         R"({"layerVersions":[{"layer":"ver","version":0,"timestamp":)" + t0 + R"(}],"version":0})"},
        // Without the optional fields asked for: the five keys only.
        {MCAT + "/layers/ver/partitions?version=2",
         R"({"partitions":[{"dataHandle":"h1b","layer":"ver","partition":"p1","partitionType":"reference",)"
         R"("version":1}]})"},
        // Carried and not used: `range` and `billingTag`, empty or not.
        {MCAT + "/layers/two/partitions?version=1&range=x&billingTag=",
         R"({"partitions":[{"dataHandle":"hq","layer":"two","partition":"q1","partitionType":"reference",)"
         R"("version":1}]})"},
        // A deletion in the range of changes: the empty data handle.
        {MCAT + "/layers/ver/changes?startVersion=1&endVersion=2",
         R"({"partitions":[{"dataHandle":"","layer":"ver","partition":"p2","partitionType":"reference",)"
         R"("version":2}]})"},
        {MCAT + "/layers/vol/changes?sinceTime=" + t2 + "&additionalFields=crc",
         R"({"partitions":[{"dataHandle":"vb","layer":"vol","partition":"b","partitionType":"reference",)"
         R"("version":-1}]})"},
        {MCAT + "/layers/two/partitions/parts?numRequestedParts=4", R"({"parts":["mcat:two:metadata-partitions::"]})"},
        {MCAT + "/layers/two/changes/parts?numRequestedParts=+4", R"({"parts":["mcat:two:metadata-changes::"]})"},
    };
    // The path is added to each check, because the cases share these lines and a failure would
    // otherwise not tell which request it was.
    for (const auto& c : cases) {
        const auto answer = get(c.path);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, 200) << c.path << " " << answer->body;
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json") << c.path;
        EXPECT_EQ(answer->body, c.body) << c.path;
    }
}

TEST_F(MetadataRoutesTest, AdditionalFieldsAddWhatTheStoreHolds) {
    // Fetches version 0 with the extra query and returns p1 alone as text, since the order of the
    // partitions isn't fixed. Boost.JSON keeps the keys of an object in the order they were read,
    // so writing p1 again still shows the order the service sent. "missing" stands in when p1
    // isn't listed and then fails the comparison.
    const auto p1 = [](const std::string& query) {
        const auto answer = get(MCAT + "/layers/ver/partitions?version=0" + query);
        EXPECT_EQ(answer->status, 200) << query;
        const auto json = boost::json::parse(answer->body);
        for (const auto& p : json.at("partitions").as_array()) {
            if (p.at("partition") == "p1") return boost::json::serialize(p);
        }
        return std::string("missing");
    };
    // The order of the names in the request doesn't matter: compressedDataSize is asked for last
    // and still comes before dataSize in the answer.
    EXPECT_EQ(p1("&additionalFields=checksum,crc,dataSize,compressedDataSize"),
              R"({"checksum":"0123456789abcdef","crc":"c1","compressedDataSize":4,"dataHandle":"h1","dataSize":10,)"
              R"("layer":"ver","partition":"p1","partitionType":"reference","version":0})");
    EXPECT_EQ(p1("&additionalFields=crc,dataSize"),
              R"({"crc":"c1","dataHandle":"h1","dataSize":10,"layer":"ver","partition":"p1",)"
              R"("partitionType":"reference","version":0})");
    // Names compare exactly: other spellings add nothing.
    EXPECT_EQ(p1("&additionalFields=Crc,size,%20crc"),
              R"({"dataHandle":"h1","layer":"ver","partition":"p1","partitionType":"reference","version":0})");
    // A field the store does not hold stays absent (p2 has no checksum).
    const auto all = get(MCAT + "/layers/ver/partitions?version=0&additionalFields=checksum");
    EXPECT_EQ(ids(all), (std::vector<std::string>{"p1", "p2"}));
    // The first and the last occurrence are at the same place, so the name isn't there twice: with
    // p1 and p2 both listed, p2 has no "checksum" key, not even a null one.
    EXPECT_EQ(all->body.find("\"checksum\""), all->body.rfind("\"checksum\""));
}

TEST_F(MetadataRoutesTest, AdditionalFieldsSplitAtCommas) {
    using Set = std::set<std::string>;
    EXPECT_EQ(MetadataApiServlet::additionalFields(std::nullopt), Set{});
    EXPECT_EQ(MetadataApiServlet::additionalFields("crc,dataSize"), (Set{"crc", "dataSize"}));
    // Empty pieces at the end are dropped, those in the middle are kept: "crc,,crc," splits into
    // "crc", "" and "crc", and the set merges the repeated name.
    EXPECT_EQ(MetadataApiServlet::additionalFields("crc,,crc,"), (Set{"crc", ""}));
    // An empty value isn't the same as an absent one: it yields one empty name. In ",," on the
    // other hand every piece is a trailing empty one, so nothing remains.
    EXPECT_EQ(MetadataApiServlet::additionalFields(""), Set{""});
    EXPECT_EQ(MetadataApiServlet::additionalFields(",,"), Set{});
    // Names aren't trimmed. This is why " crc" in a request adds no field.
    EXPECT_EQ(MetadataApiServlet::additionalFields(" crc"), Set{" crc"});
}

TEST_F(MetadataRoutesTest, ListingsAndVolatileLayers) {
    EXPECT_EQ(ids(get(MCAT + "/layers/ver/partitions?version=0")), (std::vector<std::string>{"p1", "p2"}));
    // Only the count is checked: which of the two partitions a limit of 1 returns isn't fixed.
    EXPECT_EQ(ids(get(MCAT + "/layers/ver/partitions?version=0&limit=1")).size(), 1u);
    // The first of a repeated parameter counts: version 2 has no p2.
    EXPECT_EQ(ids(get(MCAT + "/layers/ver/partitions?version=2&version=0")), (std::vector<std::string>{"p1"}));
    // p1 was written in version 0 and again in version 1, yet a range over both versions lists it
    // once.
    EXPECT_EQ(ids(get(MCAT + "/layers/ver/changes?startVersion=-1&endVersion=1")),
              (std::vector<std::string>{"p1", "p2"}));
    const auto volatiles = get(MCAT + "/layers/vol/partitions");
    EXPECT_EQ(ids(volatiles), (std::vector<std::string>{"a", "b"}));
    const auto json = boost::json::parse(volatiles->body);
    for (const auto& p : json.at("partitions").as_array()) {
        // Entries of a volatile layer belong to no version, and the API writes that as the number
        // -1 instead of leaving the key out.
        EXPECT_EQ(p.at("version").as_int64(), -1);
    }
    // From T0 on, both entries are returned, whereas T2 as the start leaves just b.
    EXPECT_EQ(ids(get(MCAT + "/layers/vol/changes?sinceTime=" + std::to_string(T0))),
              (std::vector<std::string>{"a", "b"}));
    // Non-numeric optional numbers count as absent: the limit does not apply, the version is missing.
    EXPECT_EQ(ids(get(MCAT + "/layers/vol/partitions?limit=99999999999")).size(), 2u);
    // A volatile layer refuses a numeric version with 400. Getting the listing here proves that
    // "1.5" was dropped before that check.
    EXPECT_EQ(ids(get(MCAT + "/layers/vol/partitions?version=1.5")).size(), 2u);
    EXPECT_EQ(get(MCAT + "/versions/latest?startVersion=abc")->body, R"({"version":2})");
}

// Follows part identifiers from the request that creates them to the listings that accept them,
// and then offers them to listings they weren't made for.
TEST_F(MetadataRoutesTest, PartIdentifiersRoundTripAndForeignOnesAreNotFound) {
    // A catalog of its own with 1200 partitions in the layer "big", because the layers of the
    // shared one are too small to be cut in two.
    MetadataService big(1200);
    const auto parts = [&](const std::string& listing) {
        const auto answer = big.client().Get(MCAT + "/layers/big/" + listing + "/parts?numRequestedParts=2");
        EXPECT_EQ(answer->status, 200) << answer->body;
        std::vector<std::string> out;
        const auto json = boost::json::parse(answer->body);
        for (const auto& p : json.at("parts").as_array()) {
            out.emplace_back(p.as_string());
        }
        return out;
    };
    // 1200 ids in two parts of 600: cut at the id number 600.
    const auto partitionParts = parts("partitions");
    // An identifier reads catalog, layer, kind of listing, lower bound, upper bound, separated by
    // colons. An empty bound is open: the first part runs from the start to b00600, the second
    // from b00600 to the end. Both name the same cut, so no id can fall between them.
    EXPECT_EQ(partitionParts, (std::vector<std::string>{"mcat:big:metadata-partitions::b00600",
                                                        "mcat:big:metadata-partitions:b00600:"}));
    const auto changeParts = parts("changes");
    ASSERT_EQ(changeParts.size(), 2u);
    // The sum and the set answer different questions: a sum of 1200 shows that the sizes are
    // right, and 1200 distinct ids show that the parts don't overlap at the cut and that nothing
    // is lost.
    std::set<std::string> seen;
    std::size_t total = 0;
    for (const auto& part : partitionParts) {
        // Passed as parameters and not pasted into the path, so that the client encodes the colons
        // of the identifier where needed.
        httplib::Params query{{"version", "0"}, {"part", part}};
        const auto answer = big.client().Get(MCAT + "/layers/big/partitions", query, {});
        ASSERT_EQ(answer->status, 200) << answer->body;
        const auto got = ids(answer);
        EXPECT_EQ(got.size(), 600u) << part;
        total += got.size();
        seen.insert(got.begin(), got.end());
    }
    EXPECT_EQ(total, 1200u);
    EXPECT_EQ(seen.size(), 1200u);
    // The parts of the changes listing cut the same ids in the same way. The range from -1 to 0
    // covers version 0, where the whole layer was written.
    for (const auto& part : changeParts) {
        httplib::Params query{{"startVersion", "-1"}, {"endVersion", "0"}, {"part", part}};
        EXPECT_EQ(ids(big.client().Get(MCAT + "/layers/big/changes", query, {})).size(), 600u) << part;
    }

    // An identifier of another listing, layer or catalog is not found, even for the same id range.
    struct Foreign {
        std::string listing;
        httplib::Params query;
        std::string part;
    };
    // Valid parameters for both kinds of listing, so that the identifier is the one thing wrong in
    // the cases below.
    const httplib::Params atZero{{"version", "0"}};
    const httplib::Params zeroChanges{{"startVersion", "-1"}, {"endVersion", "0"}};
    // In order: an identifier of the changes used for partitions, the reverse, one of another
    // layer, one of another catalog, and a text that isn't an identifier at all. They get the same
    // answer, so a client can't tell a misplaced identifier from an invented one.
    const std::vector<Foreign> foreign = {
        {"/layers/big/partitions", atZero, changeParts.front()},
        {"/layers/big/changes", zeroChanges, partitionParts.front()},
        {"/layers/ver/partitions", atZero, partitionParts.front()},
        {"/layers/big/partitions", atZero, "other:big:metadata-partitions::"},
        {"/layers/big/partitions", atZero, "garbage"},
    };
    for (const auto& f : foreign) {
        // Copied because the parameter sets are shared by several cases; adding the part to the
        // original would carry it into the next one.
        auto query = f.query;
        query.emplace("part", f.part);
        const auto answer = big.client().Get(MCAT + f.listing, query, {});
        EXPECT_EQ(answer->status, 404) << f.listing << " " << f.part;
        EXPECT_EQ(errorOf(answer), "No such part [" + f.part + "]") << f.listing;
    }
}

// A whole listing goes out as its rows are read, chunked, with the same text as a listing answered at once (a limit
// above the count); its refusals are still answered before any of it.
TEST_F(MetadataRoutesTest, AWholeListingIsStreamedWithTheTextOfOneAnsweredAtOnce) {
    MetadataService big(1200);
    const auto streamed = big.client().Get(MCAT + "/layers/big/partitions?version=0&additionalFields=dataSize");
    ASSERT_EQ(streamed->status, 200) << streamed->body;
    // The length isn't known when the headers go out, so the body is chunked and has no
    // Content-Length.
    EXPECT_EQ(streamed->get_header_value("Transfer-Encoding"), "chunked");
    EXPECT_FALSE(streamed->has_header("Content-Length"));
    EXPECT_EQ(streamed->get_header_value("Content-Type"), "application/json");
    // The limit of 5000 is above the 1200 rows and cuts nothing; it serves to select the other way
    // of answering.
    const auto atOnce =
        big.client().Get(MCAT + "/layers/big/partitions?version=0&additionalFields=dataSize&limit=5000");
    ASSERT_EQ(atOnce->status, 200);
    // The bodies are compared unsorted, so both ways must also send the rows in the same order.
    EXPECT_EQ(streamed->body, atOnce->body);
    EXPECT_EQ(ids(streamed).size(), 1200u);
    // The status line of a stream can't be taken back once rows are on their way. Each of these
    // refusals, from an unknown version or layer to a bad part, must therefore be found before the
    // first row is sent.
    for (const std::string refused : {"/layers/big/partitions?version=9", "/layers/nope/partitions?version=0",
                                      "/layers/big/partitions", "/layers/str/partitions?version=0",
                                      "/layers/vol/partitions?version=0", "/layers/big/partitions?version=0&part=x"}) {
        const auto whole = big.client().Get(MCAT + refused);
        // One of the paths has no query yet, so the limit is joined with "?" there and with "&" in
        // the others.
        const auto limited =
            big.client().Get(MCAT + refused + (refused.find('?') == std::string::npos ? "?" : "&") + "limit=5000");
        // Checked first, because two successful answers would also be equal to each other and hide
        // a refusal that didn't happen.
        EXPECT_NE(whole->status, 200) << refused;
        EXPECT_EQ(whole->status, limited->status) << refused;
        EXPECT_EQ(whole->body, limited->body) << refused;
    }
}

// Covers refusals from two places. The routes answer a missing parameter with a plain text or an
// empty body, while the service answers with a JSON object whose "error" holds the text. Clients
// may depend on the exact wording, so the whole text is compared.
TEST_F(MetadataRoutesTest, RefusalsOfRoutesAndService) {
    const std::string rf = "requirement failed: ";
    struct Case {
        std::string path;
        int status;
        std::string body;  // the plain body, or the JSON error text when `json`
        // True for most cases, so only the answers of the routes themselves have to say otherwise.
        bool json = true;
    };
    // Some cases fix which check comes first. An unknown catalog with a bad part is a 404 for the
    // catalog, not for the part. An absent numRequestedParts gives an empty body, an empty one a
    // JSON error about the text "". 3000000000 is above 2147483647 and is refused as unreadable,
    // whereas 0 and -2 are read and then refused for their value. Versions 2 to 2 are refused
    // because an exclusive start leaves that range empty.
    const std::vector<Case> cases = {
        // Required parameters of the routes: plain texts and empty bodies.
        {MCAT + "/versions", 400, "Missing required parameter: startVersion", false},
        {MCAT + "/versions?endVersion=2", 400, "Missing required parameter: startVersion", false},
        {MCAT + "/versions?startVersion=3", 400, "Missing required parameter: endVersion", false},
        {MCAT + "/versions?startVersion=abc&endVersion=5", 400, "Missing required parameter: startVersion", false},
        {MCAT + "/layers/ver/partitions/parts", 400, "", false},
        {MCAT + "/layers/ver/changes/parts", 400, "", false},
        {MCAT + "/layers/ver/partitions/parts?numRequestedParts=abc", 400, "For input string: \"abc\""},
        {MCAT + "/layers/ver/changes/parts?numRequestedParts=", 400, "For input string: \"\""},
        {MCAT + "/layers/ver/partitions/parts?numRequestedParts=3000000000", 400, "For input string: \"3000000000\""},
        {MCAT + "/layers/ver/partitions/parts?numRequestedParts=0", 400,
         rf + "numRequestedParts must be a positive number [0]"},
        {MCAT + "/layers/ver/changes/parts?numRequestedParts=-2", 400,
         rf + "numRequestedParts must be a positive number [-2]"},
        // Catalogs, layers and their types.
        {"/metadata/v1/catalogs/nope/versions/latest", 404, "nope does not exist"},
        {"/metadata/v1/catalogs/nope/layers/ver/partitions?version=0&part=x", 404, "nope does not exist"},
        {MCAT + "/layers/ver/partitions?version=0&part=", 404, "No such part []"},
        {"/metadata/v1/catalogs/empty/versions/latest", 404, "None.get"},
        {"/metadata/v1/catalogs/empty/versions/minimum", 404, "None.get"},
        {"/metadata/v1/catalogs/empty/layerVersions", 400, "Catalog has no version"},
        {MCAT + "/layerVersions?version=9", 400, "Version 9 does not exist"},
        {MCAT + "/versions?startVersion=2&endVersion=2", 400, rf + "End version must be greater than start version."},
        {MCAT + "/layers/none/partitions?version=0", 404, "Layer none does not exist."},
        {MCAT + "/layers/none/partitions/parts?numRequestedParts=1", 404, "Layer none does not exist."},
        {MCAT + "/layers/str/partitions?version=0", 400,
         "Invalid layer type. str (of type stream) is not of type versioned or volatile."},
        {MCAT + "/layers/vol/partitions/parts?numRequestedParts=1", 400,
         "Invalid layer type. vol (of type volatile) is not of type versioned."},
        // Versioned layers.
        {MCAT + "/layers/ver/partitions", 400, rf + "Required parameter 'version' is missing"},
        {MCAT + "/layers/ver/partitions?version=abc", 400, rf + "Required parameter 'version' is missing"},
        {MCAT + "/layers/ver/partitions?version=9", 400, "Version 9 does not exist"},
        {MCAT + "/layers/ver/changes?endVersion=2", 400, rf + "Required parameter 'startVersion' is missing"},
        {MCAT + "/layers/ver/changes?startVersion=abc&endVersion=2", 400,
         rf + "Required parameter 'startVersion' is missing"},
        {MCAT + "/layers/ver/changes?startVersion=0", 400, rf + "Required parameter 'endVersion' is missing"},
        {MCAT + "/layers/ver/changes?startVersion=0&endVersion=2&sinceTime=5", 400,
         rf + "'sinceTime' not supported for versioned layer [ver]"},
        {MCAT + "/layers/ver/changes?startVersion=2&endVersion=1", 400,
         rf + "End version must be greater than start version."},
        {MCAT + "/layers/ver/changes?startVersion=-2&endVersion=1", 400, "Version -2 does not exist"},
        {MCAT + "/layers/ver/changes?startVersion=0&endVersion=9", 400, "Version 9 does not exist"},
        // Volatile layers.
        {MCAT + "/layers/vol/partitions?version=0", 400, rf + "'version' not supported for volatile layer [vol]"},
        {MCAT + "/layers/vol/partitions?part=mcat:vol:metadata-partitions::", 400,
         rf + "'part' not supported for volatile layer [vol]"},
        {MCAT + "/layers/vol/changes?startVersion=0&sinceTime=1", 400,
         rf + "'startVersion' not supported for volatile layer [vol]"},
        {MCAT + "/layers/vol/changes?endVersion=0&sinceTime=1", 400,
         rf + "'endVersion' not supported for volatile layer [vol]"},
        {MCAT + "/layers/vol/changes", 400, rf + "Required parameter 'sinceTime' is missing"},
        {MCAT + "/layers/vol/changes?sinceTime=soon", 400, rf + "Required parameter 'sinceTime' is missing"},
        {MCAT + "/layers/vol/changes?sinceTime=1&part=mcat:vol:metadata-changes::", 400,
         rf + "'part' is not supported for volatile layer [vol]"},
    };
    for (const auto& c : cases) {
        const auto answer = get(c.path);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, c.status) << c.path << " " << answer->body;
        // Each answer carries the type of what it sends: a plain text is no JSON.
        const bool text = !c.json && !c.body.empty();
        // An empty body isn't counted as plain text, so the 400 without a body still carries the
        // JSON type.
        EXPECT_EQ(answer->get_header_value("Content-Type"), text ? "text/plain; charset=utf-8" : "application/json")
            << c.path;
        // The JSON errors are compared by their text after parsing, the others byte for byte.
        if (c.json) {
            EXPECT_EQ(errorOf(answer), c.body) << c.path;
        } else {
            EXPECT_EQ(answer->body, c.body) << c.path;
        }
    }
}

// A catalog id comes from the URL and leads to a file, so it must not act as a path. The three ids
// try an encoded "/", an encoded ".." and the file name with its extension; the first and the last
// would lead to the existing mcat if they were joined to the folder without a check.
TEST_F(MetadataRoutesTest, CatalogIdsNeverReachOutsideTheCatalogFolder) {
    for (const auto* path :
         {"/metadata/v1/catalogs/..%2Fcatalogs%2Fmcat/versions/latest", "/metadata/v1/catalogs/%2E%2E/versions/latest",
          "/metadata/v1/catalogs/mcat.db/versions/latest"}) {
        const auto answer = get(path);
        EXPECT_EQ(answer->status, 404) << path << " " << answer->body;
    }
}

// Asks for the same byte range of a successful answer and of a failed one: the first is cut, the
// second is sent whole.
TEST_F(MetadataRoutesTest, ByteRangesCutSuccessfulAnswersOnly) {
    const auto whole = get(MCAT + "/versions/minimum");
    const auto cut = get(MCAT + "/versions/minimum", {{"Range", "bytes=2-8"}});
    EXPECT_EQ(cut->status, 206);
    // Both ends of a range count, so 2-8 is 7 bytes. From {"version":0}, which is 13 bytes long,
    // that leaves the word version, and Content-Range reads "bytes 2-8/13".
    EXPECT_EQ(cut->body, whole->body.substr(2, 7));
    // The server base names the whole length rather than "*".
    EXPECT_EQ(cut->get_header_value("Content-Range"), "bytes 2-8/" + std::to_string(whole->body.size()));
    const auto failed = get("/metadata/v1/catalogs/empty/versions/minimum", {{"Range", "bytes=2-8"}});
    // The status stays 404 and doesn't become 206, and the body still parses as JSON, which a cut
    // one would not.
    EXPECT_EQ(failed->status, 404);
    EXPECT_EQ(errorOf(failed), "None.get");
}

}  // namespace
}  // namespace ostrel::platform::data::local::metadatatest
