// The local schema API: descriptions made up from the bundle file in the artifact folders, with one "ds" variant
// that the data client reads and downloads through the local artifact API; cloud names without a local bundle are
// forwarded or refused; every other operation is refused with 501.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "../artifact/ArtifactTestSupport.h"
#include "base/text/Text.h"
#include "platform/data/client/model/internal/SchemaDetails.h"
#include "zri/ZRI.h"

namespace schema_api_test {

namespace {

using namespace ostrel::platform::data::local;
using artifacttest::errorOf;
using artifacttest::writeFile;
using dataservice::server::schema::SchemasApiImpl;

// Ends in a slash so that a test can append a ZRI directly.
constexpr const char* Base = "/artifact/v1/schema/";
// The group's dots become folders, then come the artifact id with `_ds` added, the version, and a
// file name made of both: `com.example.schemas:roads:1.2.0` gives this path.
constexpr const char* Bundle = "com/example/schemas/roads_ds/1.2.0/roads_ds-1.2.0.zip";
// Expected for a cloud name that the folders cannot resolve when the service was started with
// `start(false)`.
constexpr const char* Disabled = "Client tried to access cloud data, but remote access is disabled";
constexpr const char* Refused = "This feature is not supported by the Local Data API";

// Bundles are written before `start`. Its flag decides what happens to a well-formed cloud name
// that the folders do not hold: true lets it be forwarded, false answers 404 with the Disabled
// text.
class SchemaApiTest : public artifacttest::ArtifactServiceTest {};

// Follows one bundle through the whole chain: folder, description, client reader, download. Remote
// access is on, so the empty list of cloud requests shows that the folders alone were enough.
TEST_F(SchemaApiTest, LocalBundleIsDescribedWithItsDsVariant) {
    const auto file = writeFile(first(), Bundle, "PK bundle bytes");
    // 2021-03-04T05:06:07.890Z
    const auto modified = std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(1614834367890));
    // Fixes the bundle's write time, from which `updated` is derived. The 890 ms are there to be
    // dropped: the answer has to read 05:06:07Z.
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(modified));
    // The same bundle with other bytes in the second folder; the download at the end returns the
    // first folder's bytes, so the first match wins.
    writeFile(second(), Bundle, "second");
    start(true);

    const std::string name = "zri:local:schema:::com.example.schemas:roads:1.2.0";
    const auto answer = get(Base + name);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    const auto json = boost::json::parse(answer->body).as_object();
    // Boost.JSON objects iterate in insertion order, so comparing the key lists also pins the
    // order in which the members are written.
    std::vector<std::string> keys;
    for (const auto& member : json) keys.emplace_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"artifacts", "schema", "schemaValidationResults", "variants"}));
    EXPECT_TRUE(json.at("artifacts").as_array().empty());
    EXPECT_TRUE(json.at("schemaValidationResults").as_array().empty());
    const auto& schema = json.at("schema").as_object();
    keys.clear();
    for (const auto& member : schema) keys.emplace_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"artifactId", "created", "groupId", "zri", "name", "summary", "updated",
                                              "version"}));
    EXPECT_EQ(schema.at("artifactId"), "roads");
    EXPECT_EQ(schema.at("name"), "roads");
    EXPECT_EQ(schema.at("groupId"), "com.example.schemas");
    EXPECT_EQ(schema.at("zri").as_string(), name);
    EXPECT_EQ(schema.at("summary"), "");
    EXPECT_EQ(schema.at("version"), "1.2.0");
    EXPECT_EQ(schema.at("updated"), "2021-03-04T05:06:07Z");
    // The standard library has no setter for a creation time, so `created` is checked by its shape
    // alone.
    EXPECT_TRUE(std::regex_match(std::string(schema.at("created").as_string()),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    const auto& variants = json.at("variants").as_array();
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_EQ(variants[0], (boost::json::object{{"id", "ds"},
                                                {"url",
                                                 "/artifact/zri:local:artifact:::com.example.schemas:roads_ds:1.2.0/"
                                                 "roads_ds-1.2.0.zip"}}));
    EXPECT_TRUE(cloudRequests().empty());

    // The data client's reader takes the answer; the variant's URL splits into the four pieces the client needs,
    // and the artifact API serves the bundle from them.
    using ostrel::platform::data::client::model::internal::SchemaDetails;
    const auto details = SchemaDetails::unmarshalSchemaDetails(std::string_view(answer->body));
    EXPECT_EQ(details.schema.zri.toString(), name);
    ASSERT_EQ(details.variants.size(), 1u);
    EXPECT_EQ(details.variants[0].id, "ds");
    // The URL starts with a slash, so the split yields an empty first piece, then `artifact`, the
    // ZRI and the file name; hence indexes 2 and 3 below.
    const auto pieces = base::text::split(details.variants[0].url, '/');
    ASSERT_EQ(pieces.size(), 4u);
    const auto artifact = ostrel::zri::ZRI::fromString(pieces[2]);
    EXPECT_EQ(artifact.service(), "artifact");
    // The variant URL has no `v1` part, so the download path is rebuilt from the pieces instead of
    // being requested as it stands.
    const auto download = get("/artifact/v1/artifact/" + artifact.toString() + "/" + pieces[3]);
    EXPECT_EQ(download->status, 200);
    EXPECT_EQ(download->body, "PK bundle bytes");
}

// The bundle lies in the second folder alone, so the search has to go on past the first. With
// remote access off, a 200 can come from the folders only.
TEST_F(SchemaApiTest, CloudNamesAreDescribedFromTheFoldersFirst) {
    writeFile(second(), Bundle, "second");
    start(false);
    // `Local` is not the lower-case `local` partition; the partition name is compared with its
    // case, as the `LOCAL` row in the next test also shows.
    for (const char* partition : {"ostrel", "Local"}) {
        SCOPED_TRACE(partition);
        const std::string name = std::string("zri:") + partition + ":schema:::com.example.schemas:roads:1.2.0";
        const auto answer = get(Base + name);
        ASSERT_EQ(answer->status, 200);
        const auto json = boost::json::parse(answer->body);
        // The description repeats the requested name with its partition, while the variant URL
        // switches to `zri:local`, which sends the client to the local artifact API for the bytes.
        EXPECT_EQ(json.at("schema").at("zri").as_string(), name);
        EXPECT_EQ(json.at("variants").at(0).at("url"),
                  "/artifact/zri:local:artifact:::com.example.schemas:roads_ds:1.2.0/roads_ds-1.2.0.zip");
    }
    EXPECT_TRUE(cloudRequests().empty());
}

TEST_F(SchemaApiTest, RefusalsAndAbsentBundles) {
    // A directory in place of the bundle counts as found.
    std::filesystem::create_directories(first() / "g" / "dir_ds" / "1" / "dir_ds-1.zip");
    // A real file outside the folders, so that the `..` names below are tried while there is
    // something out there to find.
    writeFile(outside(), "x_ds/1/x_ds-1.zip", "outside");
    start(false);
    struct Case {
        std::string name;
        int status;
        std::string error;
    };
    // The shape of the name is checked before the partition matters: a cloud name without a
    // version gets 400, not the Disabled text. A well-formed name without a bundle then gets 404,
    // with `None.get` for the local partition and the Disabled text for others.
    const Case cases[] = {
        {"zri:local:schema:::com.example:roads", 400, "Invalid schema name: com.example:roads"},
        {"zri:ostrel:schema:::com.example:roads", 400, "Invalid schema name: com.example:roads"},
        {"zri:local:schema:::g:a:1:2", 400, "Invalid schema name: g:a:1:2"},
        {"zri:local:artifact:::com.example:roads:1.0.0", 400,
         "requirement failed: Not a schema ZRI [zri:local:artifact:::com.example:roads:1.0.0]"},
        {"zri:local:data:::cat", 400, "requirement failed: Not a schema ZRI [zri:local:data:::cat]"},
        {"zri:local:schema:::g:missing:1", 404, "None.get"},
        {"zri:ostrel:schema:::g:missing:1", 404, Disabled},
        {"zri:LOCAL:schema:::g:missing:1", 404, Disabled},
        {"zri:local:schema:::..:x:1", 404, "None.get"},
        {"zri:local:schema:::g:a:..", 404, "None.get"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = get(Base + c.name);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(errorOf(answer), c.error);
    }
    EXPECT_EQ(get(std::string(Base) + "zri:local:schema:::g:dir:1")->status, 200);
    EXPECT_EQ(get(std::string(Base) + "zri:nonsense")->status, 400);
    EXPECT_TRUE(cloudRequests().empty());
}

// A folder link that leads out of the artifact folders finds nothing, named directly or through a parent step.
TEST_F(SchemaApiTest, ALinkLeadingOutFindsNothing) {
    writeFile(outside(), "x_ds/1/x_ds-1.zip", "outside");
    // The second name climbs up from `g`, and on POSIX systems a `..` step resolves only if the
    // folder before it exists.
    std::filesystem::create_directories(first() / "g");
    std::filesystem::create_directory_symlink(outside(), first() / "link");
    start(false);
    // `%2F` is an encoded slash, so the second artifact id spells `../../link/x`.
    for (const std::string name : {"zri:local:schema:::link:x:1", "zri:local:schema:::g:..%2F..%2Flink%2Fx:1"}) {
        SCOPED_TRACE(name);
        const auto answer = get(Base + name);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404);
        EXPECT_EQ(errorOf(answer), "None.get");
    }
    EXPECT_TRUE(cloudRequests().empty());
}

// Remote access is on, so the 501 answers cannot be put down to a disabled cloud, and the last
// check shows that none of these calls was passed on.
TEST_F(SchemaApiTest, OtherOperationsAreRefused) {
    start(true);
    auto http = client();
    const std::string name = std::string(Base) + "zri:local:schema:::g:a:1";
    // The requests run in this order while the array is built. The listing with `limit=nope` still
    // gets 501, so its parameters are not validated first; the permission call with `{}` shows
    // that both body fields may be absent.
    const httplib::Result refused[] = {
        http.Get(Base),
        http.Get("/artifact/v1/schema"),
        http.Get((std::string(Base) + "?sort=name&order=asc&from=x&limit=nope").c_str()),
        http.Get((name + "/doc/readme.md").c_str()),
        http.Delete(name.c_str()),
        http.Post((name + "/permission").c_str(), R"({"principal":{"id":"p"},"permissions":["read"]})",
                  "application/json"),
        http.Post((name + "/permission").c_str(), "{}", "application/json"),
    };
    for (const auto& answer : refused) {
        // A failed connection leaves the result empty, and reading the status through it would
        // then be undefined, hence the ASSERT.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 501);
        EXPECT_EQ(errorOf(answer), Refused);
    }
    // Extra path segments that match no operation get a plain 404 instead of the 501 refusal.
    EXPECT_EQ(http.Get((std::string(Base) + "a/b/c/d").c_str())->status, 404);
    // The permission body is read before the operation is refused: broken JSON, a string in place
    // of the list and a number in place of the principal object each give 400.
    for (const char* body : {"not json", R"({"permissions":"read"})", R"({"principal":1})"}) {
        const auto unreadable = http.Post((name + "/permission").c_str(), body, "application/json");
        EXPECT_EQ(unreadable->status, 400) << body;
    }
    EXPECT_TRUE(cloudRequests().empty());
}

// Counterpart to the Disabled rows above: the same kind of name, absent from the folders, now
// reaches the cloud, and the cloud's body comes back unchanged.
TEST_F(SchemaApiTest, CloudNamesWithoutALocalBundleAreForwarded) {
    start(true);
    const std::string remote = "zri:ostrel:schema:::g:a:1";
    cloud_.on("GET", "/artifact/v1/schema/" + remote, support::Reply{200, R"({"cloud":true})", "application/json"});
    const auto forwarded = get(Base + remote + "?detail=full");
    ASSERT_TRUE(forwarded);
    EXPECT_EQ(forwarded->status, 200);
    EXPECT_EQ(forwarded->body, R"({"cloud":true})");
    const auto sent = cloudRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/artifact/v1/schema/" + remote);
    // The query string has to travel along with the path.
    EXPECT_EQ(sent[0].query, "detail=full");

    // Forgets the forwarded request, so that the final check counts just the two calls below.
    cloud_.clearRecords();
    const auto local = get(std::string(Base) + "zri:local:schema:::g:a:1");
    EXPECT_EQ(local->status, 404);
    EXPECT_EQ(errorOf(local), "None.get");
    // An incomplete cloud name is refused locally, before forwarding is considered.
    EXPECT_EQ(get(std::string(Base) + "zri:ostrel:schema:::g:a")->status, 400);
    EXPECT_TRUE(cloudRequests().empty());
}

// Sub-second parts are rounded down, not to the nearest second and not towards zero: 999 ms stay
// in second 07, and -1 ms falls into the last second of 1969.
TEST(SchemaTexts, TimesAreUtcWholeSeconds) {
    using std::chrono::milliseconds;
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {{0, "1970-01-01T00:00:00Z"},
                 {1614834367999, "2021-03-04T05:06:07Z"},
                 {-1, "1969-12-31T23:59:59Z"},
                 {4102444799000, "2099-12-31T23:59:59Z"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SchemasApiImpl::utcText(std::chrono::system_clock::time_point(milliseconds(c.ms))), c.text);
    }
}

}  // namespace

}  // namespace schema_api_test
