// The local artifact API: files from the first, then the second artifact folder; names and file names that would
// lead out of a folder find nothing there; cloud names without a local file are forwarded or refused; every
// other operation is refused with 501.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ArtifactTestSupport.h"
#include "zri/ZRI.h"

namespace {

using namespace ostrel::platform::data::local;
using artifacttest::errorOf;
using artifacttest::writeFile;

// Cases append a ZRI, a slash and a file name to this prefix.
constexpr const char* Base = "/artifact/v1/artifact/";
// Expected with 404 when a cloud name has no local file and forwarding is off; a local name in the
// same position gets "None.get" instead.
constexpr const char* Disabled = "Client tried to access cloud data, but remote access is disabled";
constexpr const char* Refused = "This feature is not supported by the Local Data API";

class ArtifactApiTest : public artifacttest::ArtifactServiceTest {};

TEST_F(ArtifactApiTest, FilesComeFromTheFirstFolderThatHoldsThem) {
    // The same relative path goes into both folders with different contents, so the body alone
    // tells which folder answered.
    writeFile(first(), "com/example/schemas/roads_ds/1.2.0/roads_ds-1.2.0.zip", "first bytes");
    writeFile(second(), "com/example/schemas/roads_ds/1.2.0/roads_ds-1.2.0.zip", "second bytes");
    // The explicit length of 3 is needed because the first byte is NUL: built from the bare
    // literal, the string would be empty and the test would compare nothing.
    writeFile(second(), "com/example/schemas/roads_ds/1.2.0/other.bin", std::string("\0\xff\x10", 3));
    // Forwarding is off, so a 200 in this test can only come from one of the two folders.
    start(false);

    const auto both =
        get(std::string(Base) + "zri:local:artifact:::com.example.schemas:roads_ds:1.2.0/" + "roads_ds-1.2.0.zip");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->status, 200);
    EXPECT_EQ(both->body, "first bytes");
    // An archive is sent as bytes, not labelled JSON.
    EXPECT_EQ(both->get_header_value("Content-Type"), "application/octet-stream");

    const auto onlySecond =
        get(std::string(Base) + "zri:local:artifact:::com.example.schemas:roads_ds:1.2.0/other.bin");
    EXPECT_EQ(onlySecond->status, 200);
    EXPECT_EQ(onlySecond->body, std::string("\0\xff\x10", 3));

    // A Range header is not honoured: the whole file, 200.
    const auto ranged = get(std::string(Base) + "zri:local:artifact:::com.example.schemas:roads_ds:1.2.0/other.bin",
                            {{"Range", "bytes=1-1"}});
    EXPECT_EQ(ranged->status, 200);
    // The requested range covers one byte; all 3 coming back shows that the header was ignored and
    // not merely answered with another status.
    EXPECT_EQ(ranged->body.size(), 3u);

    // A cloud name (and one of the partition "Local") whose file lies in a folder is served from it, even offline.
    for (const char* partition : {"ostrel", "Local"}) {
        const auto cloud =
            get(std::string(Base) + "zri:" + partition + ":artifact:::com.example.schemas:roads_ds:1.2.0/other.bin");
        EXPECT_EQ(cloud->status, 200) << partition;
    }
    EXPECT_TRUE(cloudRequests().empty());

    // A file written while the service runs is served by the next request.
    writeFile(first(), "g/late/1/late.txt", "late");
    // The folders are looked at per request: late.txt did not exist when the server started, and
    // no restart lies between the write and this call.
    EXPECT_EQ(get(std::string(Base) + "zri:local:artifact:::g:late:1/late.txt")->body, "late");
}

TEST_F(ArtifactApiTest, RefusalsAndAbsentFiles) {
    // A directory takes the place of the file in the first folder, while the second folder holds a
    // regular file at the same relative path. The dir.zip case below depends on this pair.
    std::filesystem::create_directories(first() / "g" / "a" / "1" / "dir.zip");
    writeFile(second(), "g/a/1/dir.zip", "never reached");
    // Bait in the root of the second folder, where three steps up from g/a/1 lead. Names that
    // collapse to fewer levels than group, name and version could also land on it.
    writeFile(second(), "secret.txt", "secret");
    // Bait one level above the first folder: artifacts/g/a/1/../../../../secret.txt is
    // local/secret.txt. The four-step cases would return its content if the steps were followed.
    writeFile(root_.path(), "local/secret.txt", "secret");
    start(false);

    // Takes the expected text from the ZRI parser itself, so the case checks that the API passes
    // the parser's message on, whatever its wording. If the parser took the text, "accepted" would
    // be compared and the case would fail against an error answer.
    const auto parserMessage = [](const std::string& text) {
        try {
            ostrel::zri::ZRI::fromString(text);
        } catch (const std::invalid_argument& refused) {
            return std::string(refused.what());
        }
        return std::string("accepted");
    };
    struct Case {
        std::string path;
        int status;
        std::string error;
    };
    // The order of checks shows in the statuses: a name that does not parse, is no artifact or
    // lacks exactly three non-empty parts is answered 400 before a folder is searched. A
    // well-formed name that finds nothing gives 404, with a text that depends on whether the name
    // is local or belongs to the cloud.
    const Case cases[] = {
        {"zri:nonsense/f", 400, parserMessage("zri:nonsense")},
        {"zri:local:schema:::com.example:roads:1.0.0/f", 400,
         "requirement failed: Not an artifact ZRI [zri:local:schema:::com.example:roads:1.0.0]"},
        {"zri:local:artifact:::com.example:roads:1.0.0:extra/f", 400,
         "Invalid artifact name: com.example:roads:1.0.0:extra"},
        {"zri:ostrel:artifact:::com.example:roads:1.0.0:extra/f", 400,
         "Invalid artifact name: com.example:roads:1.0.0:extra"},
        {"zri:local:artifact:::com.example:roads/f", 400, "Invalid artifact name: com.example:roads"},
        {"zri:local:artifact:::g::1/f", 400, "Invalid artifact name: g::1"},
        {"zri:local:artifact:::g:a:1/missing.zip", 404, "None.get"},
        {"zri:ostrel:artifact:::g:a:1/missing.zip", 404, Disabled},
        {"zri:Local:artifact:::g:a:1/missing.zip", 404, Disabled},
        // A directory at the location stops the walk: the second folder's file is not served.
        {"zri:local:artifact:::g:a:1/dir.zip", 400, "Artifact file dir.zip is a directory"},
        // Pieces that would lead out of a folder find nothing in it.
        {"zri:local:artifact:::g:a:1/..%2F..%2F..%2F..%2Fsecret.txt", 404, "None.get"},
        {"zri:local:artifact:::g:a:1/..%5C..%5C..%5C..%5Csecret.txt", 404, "None.get"},
        {"zri:local:artifact:::g:a:1/%2Fetc%2Fpasswd", 404, "None.get"},
        {"zri:local:artifact:::g:a:1/..", 404, "None.get"},
        {"zri:local:artifact:::g:..:..%2F..%2Fsecret.txt/x", 404, "None.get"},
        {"zri:local:artifact:::..:..:..%2Fsecret.txt/x", 404, "None.get"},
        {"zri:local:artifact:::....:a:1/secret.txt", 404, "None.get"},
        {"zri:local:artifact:::g.%2E%2E:a:1/secret.txt", 404, "None.get"},
        {"zri:local:artifact:::g:a:.%00/secret.txt", 400,
         "requirement failed: Path parameter artifactZri must not contain NUL characters"},
        {"zri:ostrel:artifact:::g:a:1/..%2F..%2F..%2F..%2Fsecret.txt", 404, Disabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The client has URL encoding turned off, so %2F, %5C, %2E and %00 travel as written and
        // it is the server that decodes them.
        const auto answer = get(Base + c.path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(errorOf(answer), c.error);
    }
    // Covers the cloud names in the table too: with forwarding off they are refused without a
    // request going out.
    EXPECT_TRUE(cloudRequests().empty());
}

TEST_F(ArtifactApiTest, SymbolicLinksLeadingOutFindNothing) {
    writeFile(outside(), "a/1/f.txt", "outside");
    std::filesystem::create_directories(first());
    // Here the group folder itself is the link, so g/a/1/f.txt can be opened through it and is
    // really outside/a/1/f.txt.
    std::filesystem::create_directory_symlink(outside(), first() / "g");
    writeFile(second(), "h/a/1/f.txt", "second");
    std::filesystem::create_directories(second() / "h" / "a" / "1");
    // Here the folders are real and only the last piece is a link, which a check of the parent
    // folder alone would not notice.
    std::filesystem::create_symlink(outside() / "a" / "1" / "f.txt", second() / "h" / "a" / "1" / "g.txt");
    // A link that stays inside its folder is followed.
    std::filesystem::create_directory_symlink(second() / "h", second() / "inside");
    start(false);

    // The target exists and is readable through the link, so the 404 must come from where the path
    // resolves to, not from a missing file.
    EXPECT_EQ(get(std::string(Base) + "zri:local:artifact:::g:a:1/f.txt")->status, 404);
    EXPECT_EQ(get(std::string(Base) + "zri:local:artifact:::h:a:1/g.txt")->status, 404);
    // The link maps inside/a/1/f.txt to h/a/1/f.txt of the same folder, which shows that links as
    // such are not refused.
    const auto inside = get(std::string(Base) + "zri:local:artifact:::inside:a:1/f.txt");
    EXPECT_EQ(inside->status, 200);
    EXPECT_EQ(inside->body, "second");
}

TEST_F(ArtifactApiTest, OtherOperationsAreRefused) {
    // Forwarding is on, so the 501 answers and the empty cloud record at the end show that these
    // operations are not handed to the cloud either.
    start(true);
    auto http = client();
    const std::string name = std::string(Base) + "zri:local:artifact:::g:a:1";
    // The list varies the bodies as well: an empty upload labelled JSON and a registration without
    // userId get the same answer as their fuller forms.
    const httplib::Result refused[] = {
        http.Get(name.c_str()),
        http.Delete(name.c_str()),
        http.Delete((name + "/f.zip").c_str()),
        http.Put((name + "/f.zip").c_str(), "any bytes", "application/octet-stream"),
        http.Put((name + "/f.zip").c_str(), "", "application/json"),
        http.Put((std::string(Base) + "register/g/a").c_str(), R"({"userId":"u"})", "application/json"),
        http.Put((std::string(Base) + "register/g/a").c_str(), "{}", "application/json"),
    };
    for (const auto& answer : refused) {
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 501);
        EXPECT_EQ(errorOf(answer), Refused);
    }
    // A registration body is read before the operation is refused: text that is no JSON, a userId
    // that is no string and a body that is no object give 400, whereas the readable bodies above
    // reach the 501.
    for (const char* body : {"not json", R"({"userId":5})", "[]"}) {
        const auto unreadable = http.Put((std::string(Base) + "register/g/a").c_str(), body, "application/json");
        EXPECT_EQ(unreadable->status, 400) << body;
    }
    EXPECT_TRUE(cloudRequests().empty());
}

TEST_F(ArtifactApiTest, CloudNamesWithoutALocalFileAreForwarded) {
    writeFile(first(), "g/a/1/here.zip", "local");
    start(true);
    const std::string remote = "zri:ostrel:artifact:::g:a:1";
    // The route is scripted with the escaped blank, and with a status, type and header that a
    // local file answer would not have, so the checks below can tell a passed-on reply from a
    // local one.
    cloud_.on("GET", "/artifact/v1/artifact/" + remote + "/far%20away.zip",
              support::Reply{203, "cloud bytes", "application/zip", {{"X-Cloud", "yes"}}});

    const auto forwarded = get(std::string(Base) + remote + "/far%20away.zip?version=3");
    ASSERT_TRUE(forwarded);
    EXPECT_EQ(forwarded->status, 203);
    EXPECT_EQ(forwarded->body, "cloud bytes");
    EXPECT_EQ(forwarded->get_header_value("X-Cloud"), "yes");
    auto sent = cloudRequests();
    // The lookup that precedes the forwarding is left out by cloudRequests(), hence one request
    // and not two.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].path, "/artifact/v1/artifact/" + remote + "/far%20away.zip");
    EXPECT_EQ(sent[0].query, "version=3");

    // An encoded separator stays encoded, so the cloud sees the same two segments.
    get(std::string(Base) + remote + "/..%2F..%2Fx");
    sent = cloudRequests();
    ASSERT_EQ(sent.size(), 2u);
    // Nothing is scripted for this path and the answer is ignored; only the recorded request
    // counts. Decoding it on the way would turn the one file name segment into several.
    EXPECT_EQ(sent[1].path, "/artifact/v1/artifact/" + remote + "/..%2F..%2Fx");

    // Local files first; local names never leave; malformed names are refused before any forwarding.
    cloud_.clearRecords();
    EXPECT_EQ(get(std::string(Base) + remote + "/here.zip")->body, "local");
    const auto local = get(std::string(Base) + "zri:local:artifact:::g:a:1/far.zip");
    EXPECT_EQ(local->status, 404);
    EXPECT_EQ(errorOf(local), "None.get");
    EXPECT_EQ(get(std::string(Base) + "zri:ostrel:artifact:::g:a:1:2/far.zip")->status, 400);
    // The records were cleared before these three requests, so an empty list means that none of
    // them went out.
    EXPECT_TRUE(cloudRequests().empty());
}

// The entries of the service's mount table serve the artifacts folder of the configured local directory.
TEST(ArtifactServiceEntries, ServeTheArtifactsFolderOfTheLocalDirectory) {
    namespace server = dataservice::server;
    servertest::LocalService service(
        {server::artifact::ArtifactsApiServlet::api(), server::schema::SchemasApiServlet::api()});
    // The bundle belongs to the artifact roads_ds, while the schema asked for below is roads: the
    // schema API derives the one from the other and answers only because this folder holds it.
    writeFile(service.folder() / "catalogs" / "artifacts", "com/example/roads_ds/1/roads_ds-1.zip", "bundle");
    auto http = service.client();
    // The url taken from the schema answer must be sent exactly as given, without the client
    // encoding it a second time.
    http.set_url_encode(false);
    const auto described = http.Get("/artifact/v1/schema/zri:local:schema:::com.example:roads:1");
    ASSERT_TRUE(described);
    ASSERT_EQ(described->status, 200) << described->body;
    const auto url = boost::json::parse(described->body).at("variants").at(0).at("url").as_string();
    // The variant's url is relative to the API's base, so the base path goes in front. Following
    // it proves that what the schema API names is what the artifact API serves.
    const auto download = http.Get(("/artifact/v1" + std::string(url)).c_str());
    ASSERT_TRUE(download);
    EXPECT_EQ(download->status, 200);
    EXPECT_EQ(download->body, "bundle");
}

}  // namespace
