// "catalog layer object" get, put, copy, delete and list with the real binary against the fake blob v2 API.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/cli/commands/catalog/layer/object/ObjectFakeData.h"
#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace layer_object_commands_test {

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using qev::test::object::FakeObject;
using qev::test::object::gzipped;
using qev::test::object::kCatalog;
using qev::test::object::ObjectFakeData;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

// Each test runs the binary found through QEV_BINARY with a temporary home folder, while the fake
// platform and its object store live in the test process. A test can therefore put objects into
// data_ without the binary, or look there after a run to see what a command really stored or
// removed.
class LayerObjectCommandsE2e : public ::testing::Test {
protected:
    // The work folder has to exist before the first run, because qev() makes it the working
    // directory of the binary.
    void SetUp() override {
        config_ = qev::test::writeE2eHome(home_, service_, service_.platform().url());
        fs::create_directories(home_.path() / "work");
    }

    // Puts the command between the fixed words and the fixed layer, then appends the flags:
    // qev("delete", {"--key=dst"}) runs "catalog layer object delete", the catalog, "objects" and
    // "--key=dst". The runner is built anew for each call, so what one command leaves for the next
    // is in the home folder or the fake service.
    RunResult qev(const std::string& command, std::vector<std::string> flags, const std::string& stdinText = "") {
        std::vector<std::string> args{"catalog", "layer", "object", command, kCatalog, "objects"};
        args.insert(args.end(), flags.begin(), flags.end());
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_).workDir((home_.path() / "work").string());
        return runner.run(args, stdinText);
    }

    // The service is declared before data_ because data_ is built from its platform. Members are
    // destroyed in reverse order, so data_ also goes first at the end.
    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    ObjectFakeData data_{service_.platform()};
    TempDir home_;
    std::string config_;
};

TEST_F(LayerObjectCommandsE2e, GzipRoundTripThroughStandardInputAndOutput) {
    // 18 characters and a run of 300 equal ones make 318 bytes that compress well, so the packed
    // and unpacked forms differ clearly.
    const std::string text = "line one\nline two\n" + std::string(300, 'z');
    const std::string compressed = gzipped(text);
    const RunResult put =
        qev("put", {"--key=docs/readme.txt", "--content-type=text/plain", "--content-encoding=GZIP"}, compressed);
    ASSERT_EQ(put.exitCode, 0) << put.err;
    EXPECT_EQ(put.out, "Uploaded the BLOB to objects object store layer\n");
    // Stops the test when the object is absent, since the next line dereferences the result of the
    // lookup.
    ASSERT_TRUE(data_.find("docs/readme.txt"));
    EXPECT_EQ(data_.find("docs/readme.txt")->bytes, compressed) << "stored as given, not compressed again";

    const RunResult get = qev("get", {"--key=docs/readme.txt"});
    ASSERT_EQ(get.exitCode, 0) << get.err;
    // Without a range the gzip object comes back unpacked, as the 318 bytes of text.
    EXPECT_EQ(get.out, text);
    // A range counts stored bytes. "bytes=10-" leaves out bytes 0 to 9 of the gzip data, and the
    // rest can't be unpacked without them, so the tail is expected exactly as stored.
    const RunResult ranged = qev("get", {"--key=docs/readme.txt", "--range=bytes=10-"});
    ASSERT_EQ(ranged.exitCode, 0) << ranged.err;
    EXPECT_EQ(ranged.out, compressed.substr(10));
}

TEST_F(LayerObjectCommandsE2e, CopyAndDelete) {
    // Stored directly in the fake, so that this test doesn't depend on the put command.
    data_.put("src", FakeObject{"payload"});
    const RunResult copy = qev("copy", {"--source=src", "--key=dst"});
    ASSERT_EQ(copy.exitCode, 0) << copy.err;
    EXPECT_EQ(copy.out, "Object src has been successfully copied to dst\n");
    EXPECT_EQ(qev("get", {"--key=dst"}).out, "payload");

    // A missing source has its own exit code, 4, different from the 3 that refused put values
    // give.
    const RunResult missing = qev("copy", {"--source=ghost", "--key=dst2"});
    EXPECT_EQ(missing.exitCode, 4) << missing.err;
    EXPECT_THAT(missing.err, HasSubstr("Object ghost doesn't exist"));

    const RunResult removed = qev("delete", {"--key=dst"});
    ASSERT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(removed.out, "Object dst has been successfully deleted\n");
    // The message on standard output doesn't prove the deletion, so the store itself is checked.
    EXPECT_FALSE(data_.find("dst"));
}

TEST_F(LayerObjectCommandsE2e, ListShallowAndDeep) {
    // The payloads are 1, 2 and 3 bytes long, which gives the 6 bytes of the total below.
    data_.put("a/one", FakeObject{"1"});
    data_.put("a/b/two", FakeObject{"22"});
    data_.put("top", FakeObject{"333"});
    // A shallow list cuts each key after its first slash, so a/one and a/b/two share the single
    // line "a/".
    EXPECT_EQ(qev("list", {"--quiet"}).out, "a/\ntop\n");
    // The deep list gives whole keys sorted by name, not in the order they were stored: a/b/two
    // comes before a/one.
    EXPECT_EQ(qev("list", {"--quiet", "--deep"}).out, "a/b/two\na/one\ntop\n");
    // With a prefix the cut comes at the next slash after it, and the prefix stays in the output:
    // a/b/two becomes "a/b/".
    EXPECT_EQ(qev("list", {"--quiet", "--key=a/"}).out, "a/b/\na/one\n");
    const RunResult verbose = qev("list", {"--deep"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_THAT(verbose.out, HasSubstr("Total size: 6 B"));
    EXPECT_THAT(verbose.out, HasSubstr("qev catalog layer object get <catalog ZRI> <layer ID> --key=<objectKey>"));
    const RunResult json = qev("list", {"--json", "--key=a/"});
    EXPECT_THAT(json.out, HasSubstr("\"keyType\": \"CommonPrefix\""));
    // A prefix that matches nothing gives a sentence, not an empty output.
    EXPECT_EQ(qev("list", {"--key=none/"}).out,
              "Layer contains no object store items under the specified key: none/\n");
}

TEST_F(LayerObjectCommandsE2e, BadContentTypeAndEncodingAreRefused) {
    const RunResult encoding = qev("put", {"--key=k", "--content-encoding=deflate"}, "data");
    EXPECT_EQ(encoding.exitCode, 3);
    EXPECT_THAT(encoding.err, HasSubstr("The content encoding deflate can't be parsed"));
    const RunResult type = qev("put", {"--key=k", "--content-type=plain text"}, "data");
    EXPECT_EQ(type.exitCode, 3);
    EXPECT_THAT(type.err, HasSubstr("The content type plain text is invalid"));
    // Neither refused put may leave an object behind.
    EXPECT_FALSE(data_.find("k"));
    // The range ends before it starts. This gives exit code 1, while the refused content values
    // above give 3.
    const RunResult range = qev("get", {"--key=k", "--range=bytes=9-1"});
    EXPECT_EQ(range.exitCode, 1) << range.err;
}

// The same commands in the local tree, against a local catalog of the local data service.
TEST(LayerObjectLocalE2e, RoundTripOnALocalCatalog) {
    TempDir home;
    const fs::path catalogs = home.path() / "local-catalogs";
    const fs::path definition = home.path() / "catalog.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the binary reads it. The layer ID "objs" must match the one in the object lambda
    // below.
    std::ofstream(definition) << R"({"name":"Objects","summary":"s","description":"d","layers":[{"id":"objs",)"
                                 R"("name":"O","summary":"s","description":"d","layerType":"objectstore",)"
                                 R"("volume":{"volumeType":"durable"},"partitioning":{"scheme":"generic"}}]})";
    // Each run gets the same local folder, which is how a catalog created by one run is found by
    // the next. No QEV_CONFIG is set and no fake service is started here.
    const auto qev = [&](std::vector<std::string> args, const std::string& stdinText = "") {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home.path().string()).env("OSTREL_LOCAL_FOLDER", catalogs.string());
        return runner.run(args, stdinText);
    };
    // The last part must be the ID given to "catalog create" below.
    const std::string catalog = "zri:local:data:::objcat";
    const auto object = [&](const std::string& command, std::vector<std::string> flags,
                            const std::string& stdinText = "") {
        std::vector<std::string> args{"local", "catalog", "layer", "object", command, catalog, "objs"};
        args.insert(args.end(), flags.begin(), flags.end());
        return qev(args, stdinText);
    };
    const RunResult created = qev({"local", "catalog", "create", "objcat", "Objects", "--config", definition.string()});
    ASSERT_EQ(created.exitCode, 0) << created.err;

    // The explicit length 13 is needed because the literal holds a NUL after "local"; without it
    // the string would end there after 5 characters. The gzip bytes are put without a content
    // encoding, so they must come back still packed.
    const std::string bytes = std::string("local\0bytes\r\n", 13) + gzipped("x");
    const RunResult put = object("put", {"--key=dir/one"}, bytes);
    ASSERT_EQ(put.exitCode, 0) << put.err;
    EXPECT_EQ(object("get", {"--key=dir/one"}).outBytes, bytes);
    ASSERT_EQ(object("copy", {"--source=dir/one", "--key=dir/two"}).exitCode, 0);
    EXPECT_EQ(object("list", {"--deep", "--quiet"}).out, "dir/one\ndir/two\n");
    const RunResult hint = object("list", {"--deep"});
    // The hint has to carry the word "local", or the suggested command would address the platform
    // catalog instead.
    EXPECT_THAT(hint.out, HasSubstr("qev local catalog layer object get <catalog ZRI> <layer ID> --key=<objectKey>"));
    const RunResult missing = object("copy", {"--source=dir/none", "--key=dir/three"});
    EXPECT_EQ(missing.exitCode, 4) << missing.err;
    EXPECT_THAT(missing.err, HasSubstr("Object dir/none doesn't exist"));
    ASSERT_EQ(object("delete", {"--key=dir/one"}).exitCode, 0);
    // The copy outlives its source, so deleting dir/one leaves dir/two listed.
    EXPECT_EQ(object("list", {"--deep", "--quiet"}).out, "dir/two\n");
}

}  // namespace

}  // namespace layer_object_commands_test
