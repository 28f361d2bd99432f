// "catalog layer object get|put|copy|delete" in process against the fake blob v2 API.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ObjectFakeData.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/layer/object/CopyObject.h"
#include "platform/cli/commands/catalog/layer/object/DeleteObject.h"
#include "platform/cli/commands/catalog/layer/object/GetObject.h"
#include "platform/cli/commands/catalog/layer/object/ListObjects.h"
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"
#include "platform/cli/commands/catalog/layer/object/PutObject.h"
#include "support/CommandHarness.h"

namespace object_commands_test {

namespace {

using namespace ostrel::platform::cli;
using namespace commands::catalog::layer::object;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using qev::test::object::FakeObject;
using qev::test::object::gzipped;
using qev::test::object::kCatalog;
using qev::test::object::kKeysPath;
using qev::test::object::ObjectFakeData;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// Passed to CommandHarness, so the command lines in these tests resolve "catalog" through here.
// Both names build the same group class; only the constructor argument differs.
void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
    registry.add("lcatalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(true); });
}

// Every byte value, so that any text conversion on the way shows.
std::string allBytes() {
    // The counter is an int because a char-sized one could never reach 256. Values 10 and 13 are
    // not neighbours in the loop's output, so the tail adds a real CR LF pair and ends on a bare
    // CR. Translated or trimmed line ends then change the 260 bytes.
    std::string out;
    for (int i = 0; i < 256; ++i) out += static_cast<char>(i);
    return out + "\r\n\n\r";
}

// Each test gets a fresh harness and an empty store, since gtest builds a new fixture object per
// test. Tests seed objects through data_, run a command with object(), then check the run's
// output, the stored objects and the recorded requests.
class ObjectCommands : public ::testing::Test {
protected:
    // Puts the catalog and layer before the flags: object("get", "objects", {"--key=z"}) runs
    // "catalog layer object get <kCatalog> objects --key=z". The catalog is fixed, so tests for
    // another one call harness_.run directly.
    CommandRun object(const std::string& command, const std::string& layer, const std::vector<std::string>& flags,
                      const std::string& family = "catalog") const {
        std::vector<std::string> all{family, "layer", "object", command, kCatalog, layer};
        all.insert(all.end(), flags.begin(), flags.end());
        return harness_.run(all);
    }
    // Requests to the objects' keys (uploads, copies, reads, deletes), not the listing.
    std::size_t keyRequests(const std::string& method) {
        std::size_t n = 0;
        for (const auto& r : harness_.platform().requests()) {
            // A starts-with check. The added slash keeps out the listing, whose path is kKeysPath
            // itself, and requests to other layers do not match either.
            if (r.method == method && r.path.rfind(kKeysPath + "/", 0) == 0) ++n;
        }
        return n;
    }
    // Binary mode keeps line ends as given. The stream is a temporary, so the file is flushed and
    // closed before the path is returned and a command can read it at once.
    fs::path file(const std::string& name, const std::string& content) const {
        const fs::path path = harness_.home().path() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Must stay declared before data_: members are initialised in declaration order, and data_
    // registers its handlers on this harness's platform.
    CommandHarness harness_{families};
    ObjectFakeData data_{harness_.platform(qev::test::object::kDataApis)};
};

// Checks the group object directly, with no command run, once for each value of the local flag.
TEST(ObjectCommandGroupTest, ChildrenAndModesFollowTheLocalFlag) {
    for (const bool local : {false, true}) {
        ObjectCommandGroup group(local);
        EXPECT_EQ(group.getDescription(), "Manages object store objects");
        CommandMap children = group.createChildCommands();
        std::vector<std::string> names;
        for (const auto& [name, child] : children) names.push_back(name);
        // Compares the names in the map's own iteration order, so a child added, removed or
        // renamed fails here.
        EXPECT_EQ(names, (std::vector<std::string>{"copy", "delete", "get", "list", "put"}));
        // With local set, the children must report the offline mode; otherwise they must report
        // the fast warm-up mode.
        const auto expected = local ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
        // A cast to a reference throws std::bad_cast on a mismatch, so these lines also check that
        // each name maps to its own command class.
        EXPECT_EQ(dynamic_cast<GetObject&>(*children["get"]).getClientConfigurationMode(), expected);
        EXPECT_EQ(dynamic_cast<PutObject&>(*children["put"]).getClientConfigurationMode(), expected);
        EXPECT_EQ(dynamic_cast<CopyObject&>(*children["copy"]).getClientConfigurationMode(), expected);
        // Qualified: the Windows headers declare a function of that name.
        EXPECT_EQ(dynamic_cast<commands::catalog::layer::object::DeleteObject&>(*children["delete"])
                      .getClientConfigurationMode(),
                  expected);
        EXPECT_EQ(dynamic_cast<ListObjects&>(*children["list"]).getClientConfigurationMode(), expected);
        EXPECT_TRUE(dynamic_cast<GetObject&>(*children["get"]).hasToPrintToStdout());
    }
}

// Calls the static checks of PutObject directly. PutRefusesBadInputBeforeAnyUpload covers the same
// messages as they come out of a whole command run.
TEST(ObjectCommandGroupTest, ContentTypeAndEncodingChecks) {
    struct Case {
        std::string value;
        bool valid;
    };
    // A parameter after the type is allowed. A missing subtype ("text/") and an empty value are
    // both refused.
    for (const Case& c : std::vector<Case>{{"application/json", true},
                                           {"text/plain; charset=UTF-8", true},
                                           {"not a type", false},
                                           {"text/", false},
                                           {"", false}}) {
        if (c.valid) {
            EXPECT_NO_THROW(PutObject::validateContentType(c.value)) << c.value;
        } else {
            // A try block instead of EXPECT_THROW, because the message is compared too.
            // ADD_FAILURE catches the case where nothing is thrown. For the empty value the
            // expected message has two spaces in a row, as nothing stands between "type" and "is".
            try {
                PutObject::validateContentType(c.value);
                ADD_FAILURE() << c.value;
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), "The content type " + c.value + " is invalid");
            }
        }
    }
    using ostrel::platform::data::client::model::ContentEncoding;
    EXPECT_EQ(PutObject::parseContentEncoding("gzip"), ContentEncoding::gzip);
    // The name is matched without regard to case.
    EXPECT_EQ(PutObject::parseContentEncoding("GZip"), ContentEncoding::gzip);
    // An empty value means no encoding and is not an error.
    EXPECT_EQ(PutObject::parseContentEncoding(""), std::nullopt);
    // Surrounding blanks are not trimmed, so " gzip" is refused, and the message repeats the value
    // exactly as typed, including its case.
    for (const std::string bad : {"deflate", " gzip", "DEFLATE"}) {
        try {
            PutObject::parseContentEncoding(bad);
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "The content encoding " + bad + " can't be parsed");
        }
    }
}

TEST_F(ObjectCommands, GetWritesTheBytesUnchangedInEveryOutputFormat) {
    data_.put("dir/raw", FakeObject{allBytes()});
    // Runs once without extra flags and once with --quiet, which must not suppress the object: the
    // bytes are the result, not a message about it.
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{{}, {"--quiet"}}) {
        std::vector<std::string> flags{"--key=dir/raw"};
        flags.insert(flags.end(), extra.begin(), extra.end());
        const CommandRun run = object("get", "objects", flags);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.outBytes, allBytes()) << "nothing but the object, not even a line end";
    }
    // An open range from 0 makes the fake answer 206 with all 260 bytes, so a partial reply that
    // covers the whole object must come out just as unchanged.
    const CommandRun fromZero = object("get", "objects", {"--key=dir/raw", "--range=bytes=0-"});
    EXPECT_EQ(fromZero.outBytes, allBytes());
    // In allBytes() the offset equals the byte value up to 255, and both ends of a range are
    // included, so 65-67 gives the characters 65, 66 and 67: "ABC".
    const CommandRun slice = object("get", "objects", {"--key=dir/raw", "--range=bytes=65-67"});
    EXPECT_EQ(slice.out, "ABC");
}

TEST_F(ObjectCommands, GetInflatesAGzipObjectButNotARangeWithoutTheMagic) {
    const std::string text = "a text stored compressed, long enough to be worth it: " + std::string(200, 'x');
    const std::string compressed = gzipped(text);
    // The fake reports the encoding in its HEAD reply and leaves it out of the GET reply, so the
    // metadata is where the command can learn of it.
    data_.put("z", FakeObject{compressed, "text/plain", "gzip"});
    const CommandRun whole = object("get", "objects", {"--key", "z"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(whole.out, text);
    // The gzip magic is the first two bytes, so a part that starts at offset 10 does not begin
    // with it. Such a part cannot be inflated on its own and must be written as it was received.
    const CommandRun tail = object("get", "objects", {"--key", "z", "--range", "bytes=10-"});
    ASSERT_EQ(tail.exitCode, 0) << tail.err;
    EXPECT_EQ(tail.out, compressed.substr(10));

    // The same compressed bytes, but without a declared encoding. With the next case this shows
    // that inflating needs both signs: gzip in the metadata and the magic at the start of the
    // bytes.
    data_.put("plain-gz", FakeObject{compressed, "application/octet-stream", std::nullopt});
    EXPECT_EQ(object("get", "objects", {"--key", "plain-gz"}).out, compressed) << "no gzip in the metadata";
    data_.put("not-gz", FakeObject{"plain text", "text/plain", "gzip"});
    EXPECT_EQ(object("get", "objects", {"--key", "not-gz"}).out, "plain text") << "no magic: passed through";
}

TEST_F(ObjectCommands, GetFailuresAreReported) {
    // The run's exit code follows the not-found at the root of the failure.
    const CommandRun missing = object("get", "objects", {"--key", "nothing"});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_THAT(missing.err, HasSubstr("Failed to download an object"));
    EXPECT_EQ(missing.out, "");

    // Drops the requests recorded so far, so the count below covers the next command only.
    harness_.platform().clearRecords();
    // The catalog declares this layer with another type. The refusal has its own exit code, is not
    // wrapped in the download message, and comes before a HEAD for the key is sent.
    const CommandRun otherType = object("get", "versioned", {"--key", "k"});
    EXPECT_EQ(otherType.exitCode, 3);
    EXPECT_THAT(otherType.err, Not(HasSubstr("Failed to download an object"))) << "the refusal leaves unchanged";
    EXPECT_EQ(harness_.platform().requestsTo("HEAD", "/blob/v2/layers/versioned/keys/k").size(), 0u);

    // No start, an end before the start, a missing unit, and an end that is missing after a start
    // that is no number. Key "k" is not stored either, but a missing object ends in 4 as above, so
    // exit code 1 shows that the range itself was refused.
    for (const std::string range : {"bytes=", "bytes=5-2", "10-20", "bytes=a-"}) {
        const CommandRun bad = object("get", "objects", {"--key", "k", "--range", range});
        EXPECT_EQ(bad.exitCode, 1) << range << ": " << bad.err;
    }
    // Leaving out --key gives the same exit code as a malformed range.
    const CommandRun noKey = object("get", "objects", {});
    EXPECT_EQ(noKey.exitCode, 1);

    // The fake registers a configuration document for kCatalog only, so this catalog cannot be
    // found and the run ends in 4, like a missing object.
    const CommandRun noCatalog =
        harness_.run({"catalog", "layer", "object", "get", "zri:ostrel:data:::absent", "objects", "--key", "k"});
    EXPECT_EQ(noCatalog.exitCode, 4);
    EXPECT_THAT(noCatalog.err, HasSubstr("does not exist"));
}

// The key holds a space and a slash. The fake decodes the request path before it stores, so
// finding "a b/c" shows that the command's encoding of the key survives the round trip.
TEST_F(ObjectCommands, PutUploadsAFileWithTheGivenTypeAndNoEncoding) {
    const fs::path source = file("payload.bin", allBytes());
    const CommandRun run = object(
        "put", "objects", {"--key=a b/c", "--data=" + source.string(), "--content-type=text/plain; charset=UTF-8"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Uploaded the BLOB to objects object store layer\n");
    const auto stored = data_.find("a b/c");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes, allBytes());
    EXPECT_EQ(stored->contentType, "text/plain; charset=UTF-8");
    EXPECT_FALSE(stored->contentEncoding);

    ASSERT_EQ(object("put", "objects", {"--key=untyped", "--data", source.string()}).exitCode, 0);
    // The default comes from the command: the fake stores an empty type when an upload carries no
    // Content-Type.
    EXPECT_EQ(data_.find("untyped")->contentType, "application/octet-stream");

    const CommandRun quiet = object("put", "objects", {"--key=q", "--data", source.string(), "--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    // For put, --quiet drops the success message, which is all it would print.
    EXPECT_EQ(quiet.out, "");
}

TEST_F(ObjectCommands, PutReadsStandardInputWithoutDataOrWithADash) {
    // One call serves both runs: the second put still reads the full input after the first has
    // consumed it.
    harness_.input(allBytes());
    ASSERT_EQ(object("put", "objects", {"--key=from-stdin"}).exitCode, 0);
    EXPECT_EQ(data_.find("from-stdin")->bytes, allBytes());
    ASSERT_EQ(object("put", "objects", {"--key=dash", "--data=-"}).exitCode, 0);
    EXPECT_EQ(data_.find("dash")->bytes, allBytes());
}

TEST_F(ObjectCommands, PutDeclaresGzipWithoutCompressing) {
    const std::string compressed = gzipped("already compressed");
    const fs::path source = file("data.gz", compressed);
    // The encoding doubles as the key, so each pass leaves its own object to look up. "GZIP" must
    // reach the store as lower-case "gzip".
    for (const std::string encoding : {"GZIP", "gzip"}) {
        const CommandRun run =
            object("put", "objects", {"--key=" + encoding, "--data", source.string(), "--content-encoding", encoding});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(data_.find(encoding)->contentEncoding, std::optional<std::string>("gzip"));
        // Equal bytes show that the flag only labels the data; compressing again would change
        // them.
        EXPECT_EQ(data_.find(encoding)->bytes, compressed);
    }
    // An empty value counts as no encoding, so the upload succeeds and the stored object has none.
    ASSERT_EQ(object("put", "objects", {"--key=none", "--data", source.string(), "--content-encoding", ""}).exitCode,
              0);
    EXPECT_FALSE(data_.find("none")->contentEncoding);
}

// Refused values of the type and encoding flags end in 3, while a missing file or a directory ends
// in 1.
TEST_F(ObjectCommands, PutRefusesBadInputBeforeAnyUpload) {
    const fs::path source = file("d.txt", "d");
    struct Case {
        std::vector<std::string> flags;
        int exitCode;
        std::string message;
    };
    // The messages keep the case as typed, so "Deflate" is not lowered. In the last case the
    // charset parameter has no value, which makes the whole type invalid.
    const std::vector<Case> cases{
        {{"--content-encoding=deflate"}, 3, "The content encoding deflate can't be parsed"},
        {{"--content-encoding=Deflate"}, 3, "The content encoding Deflate can't be parsed"},
        {{"--content-type=not a type"}, 3, "The content type not a type is invalid"},
        {{"--content-type=text/plain; charset"}, 3, "The content type text/plain; charset is invalid"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> flags{"--key=k", "--data", source.string()};
        flags.insert(flags.end(), c.flags.begin(), c.flags.end());
        const CommandRun run = object("put", "objects", flags);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    // The path is only composed, never created, so the command finds no file there.
    const fs::path missing = harness_.home().path() / "missing.bin";
    const CommandRun noFile = object("put", "objects", {"--key=k", "--data", missing.string()});
    EXPECT_EQ(noFile.exitCode, 1);
    EXPECT_THAT(noFile.err, HasSubstr("does not exist"));
    const CommandRun folder = object("put", "objects", {"--key=k", "--data", harness_.home().path().string()});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_THAT(folder.err, HasSubstr("is a directory. A file was expected"));
    // Nothing clears the records in this test, so these counts cover all six runs above: the four
    // cases, the missing file and the directory.
    EXPECT_EQ(keyRequests("PUT") + keyRequests("POST"), 0u);
    EXPECT_FALSE(data_.find("k"));

    // The file is good this time, so the layer's type is what gets refused, and the message is not
    // wrapped in the upload failure.
    const CommandRun otherType = object("put", "versioned", {"--key=k", "--data", source.string()});
    EXPECT_EQ(otherType.exitCode, 3);
    EXPECT_THAT(otherType.err, Not(HasSubstr("Failed to upload")));
}

TEST_F(ObjectCommands, CopyCopiesOnTheServerAndSkipsACopyOntoItself) {
    data_.put("src", FakeObject{"payload"});
    const CommandRun run = object("copy", "objects", {"--source=src", "--key=dst"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Object src has been successfully copied to dst\n");
    EXPECT_EQ(data_.find("dst")->bytes, "payload");
    // Exactly one PUT, to the target key and with the source named in the query, shows that the
    // copy is left to the server.
    const auto copies = harness_.platform().requestsTo("PUT", kKeysPath + "/dst");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ObjectFakeData::param(copies[0].query, "source"), std::optional<std::string>("src"));

    // Without this, the PUT of the first copy would be counted below.
    harness_.platform().clearRecords();
    const CommandRun same = object("copy", "objects", {"--source=src", "--key=src"});
    ASSERT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "Object src has been successfully copied to src\n");
    // A copy onto itself reports success without any of these requests to the keys, so the
    // source's existence is not checked with a HEAD either.
    EXPECT_EQ(keyRequests("PUT") + keyRequests("HEAD") + keyRequests("POST"), 0u);

    EXPECT_EQ(object("copy", "objects", {"--source=src", "--key=q", "--quiet"}).out, "");
}

// Unlike get and delete, copy names the missing object directly and does not wrap the error in a
// general failure message.
TEST_F(ObjectCommands, CopyOfAMissingSourceIsNotFound) {
    const CommandRun run = object("copy", "objects", {"--source=ghost", "--key=dst"});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_THAT(run.err, HasSubstr("Object ghost doesn't exist"));
    EXPECT_THAT(run.err, Not(HasSubstr("Failed to copy")));
    // The fake looks up the source before it writes, so a failed copy leaves no target behind.
    EXPECT_FALSE(data_.find("dst"));
}

TEST_F(ObjectCommands, DeleteRemovesTheObjectAndReportsAFailure) {
    data_.put("gone/soon", FakeObject{"x"});
    const CommandRun run = object("delete", "objects", {"--key=gone/soon"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Object gone/soon has been successfully deleted\n");
    EXPECT_FALSE(data_.find("gone/soon"));
    data_.put("quiet", FakeObject{"x"});
    EXPECT_EQ(object("delete", "objects", {"--key=quiet", "--quiet"}).out, "");
    EXPECT_FALSE(data_.find("quiet"));

    // The key was removed above, so the fake answers 404. Deleting is therefore not silently
    // repeatable: the second run fails with the not-found code.
    const CommandRun again = object("delete", "objects", {"--key=gone/soon"});
    EXPECT_EQ(again.exitCode, 4) << "a 404 at the root";
    EXPECT_THAT(again.err, HasSubstr("Failed to delete an object from the object store"));

    harness_.platform().clearRecords();
    const CommandRun otherType = object("delete", "versioned", {"--key=k"});
    EXPECT_EQ(otherType.exitCode, 3);
    // The refusal comes from the layer's type, before any DELETE for the key is sent.
    EXPECT_EQ(harness_.platform().requestsTo("DELETE", "/blob/v2/layers/versioned/keys/k").size(), 0u);
}

}  // namespace

}  // namespace object_commands_test
