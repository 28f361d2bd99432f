// Partition put in process against the fake platform scripted as the configuration, metadata, blob, publish and
// index APIs, with input folders, files and standard input on a real temporary folder.

#include <gmock/gmock.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/sys/Platform.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/catalog/CatalogCommandFixture.h"
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionPut.h"
#include "support/OutputLines.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

namespace partition_put_test {

namespace {

namespace fs = std::filesystem;
namespace model = ostrel::platform::data::client::model;
using namespace qev::test::catalogcommands;
using ostrel::platform::cli::ClientConfigurationMode;
using ostrel::platform::cli::commands::catalog::layer::partition::LayerPartitionPut;
using qev::test::CommandRun;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// Runs the partition upload command against a scripted platform and checks both what it prints and
// what it sends. The fixture answers the whole successful path: API lookup, catalog, opening a
// publication, storing payloads, sending metadata or index rows, and closing the publication.
// Tests for failures replace single answers before running the command. Helper methods rebuild the
// stored payloads, committed partitions and index rows from the recorded requests, which add up
// over the runs of one test. The final tests call the command class directly for progress, index
// values, client mode and the summary text.
const std::string kPublish = "/publish/v2";
const std::string kIndexPath = "/index/v1/layers/idx";

// Builds the JSON of one layer by plain concatenation, without escaping. The extra text lands just
// before the closing brace and so must begin with its own comma, as the index properties below do.
std::string layer(const std::string& id, const std::string& type, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","name":"L","summary":"s","description":"d","layerType":")" + type +
           R"(","contentType":"application/octet-stream","partitioning":{"scheme":"generic"},"volume":{"volumeType":")" +
           (type == "volatile" ? "volatile" : "durable") + R"("},"created":"2021-03-04T05:06:07Z")" + extra + "}";
}

// One layer for each type that the tests tell apart. The index layer defines k as string, n as int
// and b as bool, and the rule files and --index-fields values in the tests use these names.
const std::string kLayers =
    "[" + layer("ver", "versioned") + "," + layer("vol", "volatile") + "," + layer("str", "stream") + "," +
    layer("obj", "objectstore") + "," +
    layer("idx", "index",
          R"(,"indexProperties":{"ttl":"7.days","indexDefinitions":[{"name":"k","type":"string"},)"
          R"({"name":"n","type":"int"},{"name":"b","type":"bool"}]})") +
    "]";

// Just the state varies. The layer id stays "ver" and the catalog version stays 4, even when a
// test puts into another layer.
std::string publication(const std::string& state) {
    return R"({"id":"pub-1","details":{"state":")" + state +
           R"(","message":"m","started":1,"modified":2,"expires":3},"layerIds":["ver"],"catalogId":"c1",)"
           R"("catalogVersion":4})";
}

class PartitionPut : public CatalogCommandFixture {
protected:
    void SetUp() override {
        // The base class prepares the platform that the lines below add routes to, so its setup
        // has to run first.
        CatalogCommandFixture::SetUp();
        const std::string all = platform().apiListing({{"config", "v1"},
                                                       {"metadata", "v1"},
                                                       {"query", "v1"},
                                                       {"publish", "v2"},
                                                       {"blob", "v1"},
                                                       {"volatile-blob", "v1"},
                                                       {"index", "v1"}});
        // Whatever resource is looked up gets the same listing of APIs. The text is captured by
        // value because the handler is called long after this method has returned.
        platform().onPrefix("GET", "/lookup/v1/resources/",
                            [all](const support::RecordedRequest&) { return support::Reply::json(all); });
        catalogExists(true);
        platform().on("GET", CATALOG_PATH, support::Reply::json(catalogDocument(ZRI, "c1", 3, kLayers)));
        platform().on("GET", "/metadata/v1/versions/latest", support::Reply::json(R"({"version":4})"));
        platform().on("POST", kPublish + "/publications", support::Reply::json(publication("initialized")));
        platform().on("PUT", kPublish + "/publications/pub-1", support::Reply::json("", 204));
        // Reports success at the first query, so a run that waits for the publication ends without
        // further polling.
        platform().on("GET", kPublish + "/publications/pub-1", support::Reply::json(publication("succeeded")));
        platform().on("DELETE", kPublish + "/publications/pub-1", support::Reply::json("", 204));
        platform().onPrefix("POST", kPublish + "/layers/",
                            [](const support::RecordedRequest&) { return support::Reply::json("", 204); });
        platform().onPrefix("PUT", "/blob/v1/layers/",
                            [](const support::RecordedRequest&) { return support::Reply::json("", 200); });
        // Volatile layers store their payloads under a path of their own, which is why the payload
        // helpers take the API prefix as a parameter.
        platform().onPrefix("PUT", "/volatile-blob/v1/layers/",
                            [](const support::RecordedRequest&) { return support::Reply::json("", 201); });
        platform().on("POST", kIndexPath, support::Reply::json("", 201));
    }

    // The catalog and the layer come first and the caller's options follow. Records are not
    // cleared between calls, so later checks in a test also see the earlier requests.
    CommandRun put(const std::string& layerId, std::vector<std::string> extra) {
        std::vector<std::string> args{"catalog", "layer", "partition", "put", ZRI, layerId};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }

    // The payloads stored, by the layer part of their path.
    std::multimap<std::string, std::string> storedBlobs(const std::string& api = "/blob/v1/layers/") const {
        std::multimap<std::string, std::string> out;
        for (const auto& r : apiRequests()) {
            // rfind with position 0 matches at the start of the path alone, so it works as a
            // prefix test. A path under /volatile-blob/ therefore does not count as one under
            // /blob/.
            if (r.method != "PUT" || r.path.rfind(api, 0) != 0) continue;
            const std::string rest = r.path.substr(api.size());
            // Takes the text up to the next slash as the key: a rest of "ver/data/x" gives "ver".
            // A multimap is needed because one layer usually receives several payloads.
            out.emplace(rest.substr(0, rest.find('/')), r.body);
        }
        return out;
    }
    // The order follows the layer id and then the arrival of the requests. Uploads may overlap, so
    // tests that store several payloads compare them without regard to order.
    std::vector<std::string> payloads(const std::string& api = "/blob/v1/layers/") const {
        std::vector<std::string> out;
        for (const auto& [layerId, body] : storedBlobs(api)) out.push_back(body);
        return out;
    }
    // The partitions of the publication's metadata uploads, in order.
    std::vector<boost::json::object> committed() const {
        // Flattens the metadata requests into one list, so a test does not depend on how the
        // command splits partitions into batches.
        std::vector<boost::json::object> out;
        for (const auto& r : apiRequests()) {
            if (r.method != "POST" || r.path.rfind(kPublish + "/layers/", 0) != 0) continue;
            const boost::json::value body = boost::json::parse(r.body);
            // The objects are copied, since the parsed body they belong to is gone at the end of
            // this iteration.
            for (const auto& p : body.as_object().at("partitions").as_array()) out.push_back(p.as_object());
        }
        return out;
    }
    // Keeps the order of the records, and at() throws on a record that has no partition id, so
    // such a record cannot slip by.
    std::vector<std::string> committedIds() const {
        std::vector<std::string> ids;
        for (const auto& p : committed()) ids.emplace_back(p.at("partition").as_string());
        return ids;
    }
    // The rows of the index writes, in order.
    std::vector<boost::json::object> indexRows() const {
        // The body of an index write is a bare array of rows, unlike the metadata upload, which
        // wraps its array in an object.
        std::vector<boost::json::object> out;
        for (const auto& r : requestsTo("POST", kIndexPath)) {
            const boost::json::value body = boost::json::parse(r.body);
            for (const auto& row : body.as_array()) out.push_back(row.as_object());
        }
        return out;
    }

    // A real folder that belongs to a single test, because the command reads its input from the
    // file system.
    qev::test::TempDir files_;
};

TEST_F(PartitionPut, AFolderBecomesOnePublicationOfItsTopLevelFilesInNameOrder) {
    const fs::path in = files_.path() / "in";
    // Next to two ordinary files there are entries that must stay out: a hidden file, the rules
    // file index.properties and a file in a subfolder. The upper-case INDEX.PROPERTIES is
    // uploaded, so the name of the rules file is compared with regard to case.
    files_.write("in/a.json", "A");
    files_.write("in/b.bin", "BB");
    files_.write("in/.hidden", "no");
    files_.write("in/index.properties", "no");
    files_.write("in/INDEX.PROPERTIES", "I");
    files_.write("in/sub/c.json", "no");

    const CommandRun r = put("ver", {"--input=" + in.string(), "--metadata", "k1=v1 k2=v2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Names are ordered by character code, which puts capital letters before small ones: 'I' is 73
    // and 'a' is 97.
    EXPECT_EQ(r.out, "\nPartitions INDEX.PROPERTIES, a.json, b.bin were successfully uploaded\n");
    EXPECT_THAT(payloads(), UnorderedElementsAre("A", "BB", "I"));
    EXPECT_THAT(committedIds(), ElementsAre("INDEX.PROPERTIES", "a.json", "b.bin"));
    // One publication for the layer on the latest version.
    const auto opened = requestsTo("POST", kPublish + "/publications");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(boost::json::serialize(boost::json::parse(opened[0].body).as_object().at("layerIds")), R"(["ver"])");
    // The publication is submitted once with PUT and not cancelled with DELETE.
    EXPECT_EQ(requestsTo("PUT", kPublish + "/publications/pub-1").size(), 1u);
    EXPECT_TRUE(requestsTo("DELETE", kPublish + "/publications/pub-1").empty());
}

TEST_F(PartitionPut, AnIdPathListAndStandardInputWithTrimmedSortedSummaryAndQuietOutput) {
    const fs::path file = files_.write("p1.txt", "one");
    harness_.input("from standard input");
    // Each value is an id and a path parted by a colon, and a path of "-" reads standard input.
    // The blanks around "zed" are there to show that the summary trims ids while the metadata
    // keeps them.
    const CommandRun r = put("ver", {"--partitions", " zed :" + file.string(), "alpha:-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\nPartitions alpha, zed were successfully uploaded\n");
    EXPECT_THAT(payloads(), UnorderedElementsAre("one", "from standard input"));
    // The id is uploaded as given, blanks included, and the records keep the order of the list.
    EXPECT_THAT(committedIds(), ElementsAre(" zed ", "alpha"));

    // Quiet mode suppresses the success line too, so the exit code is what tells the outcome.
    const CommandRun quiet = put("ver", {"--partitions", "p:" + file.string(), "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");

    // A single partition gets the singular wording, and its payload is looked for under the
    // volatile API.
    const CommandRun single = put("vol", {"--partitions", "v:" + file.string()});
    EXPECT_EQ(single.exitCode, 0) << single.err;
    EXPECT_EQ(single.out, "\nPartition v was successfully uploaded\n");
    EXPECT_THAT(payloads("/volatile-blob/v1/layers/"), ElementsAre("one"));
}

TEST_F(PartitionPut, IndexFieldsComeFromTheOptionOrFromTheRulesOfTheFolder) {
    const fs::path in = files_.path() / "in";
    files_.write("in/a", "A");
    files_.write("in/ab", "AB");
    files_.write("in/zz", "Z");
    // Rules are groups of four lines parted by an empty line, and a file collects the fields of
    // each rule whose mask matches its whole name. File "a" matches both "a" and "a.*" and gets k
    // and n, "ab" matches the second alone, and "zz" matches neither. The type word INT shows that
    // letter case does not matter there.
    files_.write("in/index.properties",
                 "fileMask=a\nindexType=string\nindexKey=k\nindexValue=first\n\n"
                 "fileMask=a.*\nindexType=INT\nindexKey=n\nindexValue=7\n");
    const CommandRun rules = put("idx", {"--input=" + in.string()});
    EXPECT_EQ(rules.exitCode, 0) << rules.err;
    // zz matches no rule and is dropped; the mask "a" matches the whole name a only.
    EXPECT_EQ(rules.out, "\nPartitions a, ab were successfully uploaded\n");
    const auto rows = indexRows();
    ASSERT_EQ(rows.size(), 2u);
    // The row ids are not known beforehand, so the rows are keyed by id and just their fields are
    // compared. Equal sizes of the list and the map prove that the ids are distinct, as a repeated
    // id would overwrite an entry.
    std::map<std::string, std::string> fields;
    for (const auto& row : rows)
        fields[std::string(row.at("id").as_string())] = boost::json::serialize(row.at("fields"));
    EXPECT_EQ(rows.size(), fields.size());
    std::vector<std::string> shown;
    for (const auto& [id, f] : fields) shown.push_back(f);
    EXPECT_THAT(shown, UnorderedElementsAre(R"({"k":"first","n":7})", R"({"n":7})"));

    const fs::path file = files_.write("one", "1");
    // An index field is written as type, name and value parted by colons. With this option the
    // fields come from the command line and no rules file is involved.
    const CommandRun option =
        put("idx", {"--partitions", "x:" + file.string(), "--index-fields", "bool:b:true", "string:k:v"});
    EXPECT_EQ(option.exitCode, 0) << option.err;
    const auto more = indexRows();
    // Two rows from the folder run plus one from this run, the newest being last.
    ASSERT_EQ(more.size(), 3u);
    EXPECT_EQ(boost::json::serialize(more.back().at("fields")), R"({"b":true,"k":"v"})");

    // Rules that match nothing leave nothing to upload.
    files_.write("in/index.properties", "fileMask=none\nindexType=string\nindexKey=k\nindexValue=v\n");
    const CommandRun none = put("idx", {"--input=" + in.string()});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_THAT(none.out,
                HasSubstr("No partition was found to upload. Only the catalog metadata version has been incremented"));
    // Still the three rows from before, so this run wrote none, although it ended with exit code
    // 0.
    EXPECT_EQ(indexRows().size(), 3u);
}

TEST_F(PartitionPut, NoInputPublishesAnEmptyBatchWithTheWarning) {
    const CommandRun r = put("ver", {});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The output is compared as a whole, so the warning has to stand alone, with no success line
    // after it.
    EXPECT_EQ(r.out, warningText("No partition was found to upload. Only the catalog metadata version has been "
                                 "incremented") +
                         "\n");
    // A publication is opened even without partitions, which is what moves the catalog metadata
    // version on.
    EXPECT_EQ(requestsTo("POST", kPublish + "/publications").size(), 1u);
    EXPECT_TRUE(committed().empty());
}

TEST_F(PartitionPut, UnsafeOrMissingInputsAndWrongLayersAreRefusedBeforeAnyUpload) {
    // The file "outside" exists but lies beside the input folder, so the cases that name it fail
    // because of its place and not because it is missing.
    const fs::path in = files_.path() / "in";
    files_.write("in/a", "A");
    files_.write("outside", "secret");
    fs::create_directories(files_.path() / "dir");
    const std::string i = "--input=" + in.string();
    const std::string file = (in / "a").string();
    struct Case {
        std::string layerId;
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Exit code 1 marks option values that are malformed, such as a pair without a colon, while 3
    // marks well-formed requests that do not fit the layer or the files. The second case shows an
    // order of checks: index fields on a stream layer are reported before the layer type itself.
    // With --input, a relative path is resolved inside that folder, so "x" becomes in/x in the
    // message.
    std::vector<Case> cases{
        {"str",
         {"--partitions", "p:" + file},
         3,
         "Cannot put partitions into the Stream layer\nUse 'catalog layer stream put' command instead"},
        {"str",
         {"--partitions", "p:" + file, "--index-fields", "string:k:v"},
         3,
         "'--index-fields' parameter can be used only for an Index layer"},
        {"ver",
         {"--partitions", "p:" + file, "--index-fields", "string:k:v"},
         3,
         "'--index-fields' parameter can be used only for an Index layer"},
        {"idx",
         {"--partitions", "p:" + file, "--encode=true"},
         3,
         "The parameter --encode is not applicable for index layer"},
        {"ver",
         {i, "--partitions", "p:" + (files_.path() / "outside").string()},
         3,
         "Path specified in --partitions should be relative to --input value"},
        // A relative path that climbs out of the folder is refused in the same way.
        {"ver",
         {i, "--partitions", "p:../outside"},
         3,
         "Path specified in --partitions should be relative to --input value"},
        {"ver", {i, "--partitions", "p:x"}, 3, "File " + (in / "x").string() + " doesn't exist"},
        {"ver",
         {i, "--partitions", "p:x", "q:y"},
         3,
         "Files " + (in / "x").string() + "," + (in / "y").string() + " don't exist"},
        {"ver",
         {"--partitions", "p:" + (files_.path() / "nope").string()},
         3,
         "The file with partition contents " + (files_.path() / "nope").string() + " does not exist"},
        {"ver",
         {"--partitions", "p:" + (files_.path() / "dir").string()},
         3,
         (files_.path() / "dir").string() + " is a directory. A partition content should be a file"},
        {"ver", {"--partitions", "nocolon"}, 1, "should conform to the pattern name:<path-to-file>"},
        {"ver", {"--input=" + file}, 1, "--input"},
        {"ver", {"--index-fields", "int:n:1.5"}, 1, "--index-fields"},
        {"ver", {"--metadata", "novalue"}, 1, "--metadata"},
        {"nope", {}, 3, "A layer nope does not exist"},
    };
    // On Windows a path with a drive (with or without its root), a rooted one and a network path are not relative.
    if (base::sys::WINDOWS) {
        // Added on Windows alone, because drive letters and backslashes have no special meaning in
        // POSIX paths, where "D:relative" is an ordinary relative file name.
        for (const std::string path : {"D:relative", "C:\\data\\a", "\\rooted", "//server/share/a"}) {
            cases.push_back({"ver",
                             {i, "--partitions", "p:" + path},
                             3,
                             "Path specified in --partitions should be relative to --input value"});
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const CommandRun r = put(c.layerId, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
    // Checked once after the table: had one of the refused runs stored a blob or opened a
    // publication, its request would still be on record.
    EXPECT_TRUE(storedBlobs().empty());
    EXPECT_TRUE(requestsTo("POST", kPublish + "/publications").empty());

    // Comes last because the cases above need the catalog to exist. A missing catalog has an exit
    // code of its own, 4.
    catalogExists(false);
    const CommandRun missing = put("ver", {});
    EXPECT_EQ(missing.exitCode, 4);
}

TEST_F(PartitionPut, AFailingUploadOrARefusedPublicationFailsThePublishing) {
    const fs::path file = files_.write("f", "data");
    // Takes the place of the successful answer from the fixture's setup for the runs that follow
    // in this test.
    platform().onPrefix("PUT", "/blob/v1/layers/",
                        [](const support::RecordedRequest&) { return support::Reply::json("refused", 400); });
    const CommandRun upload = put("ver", {"--partitions", "p:" + file.string()});
    EXPECT_EQ(upload.exitCode, 3);
    EXPECT_THAT(upload.err, HasSubstr("Partition publishing failed. "));
    // Nothing of the run is committed.
    EXPECT_TRUE(committed().empty());

    // An object store layer ends in the general publishing failure, where a stream layer is turned
    // away with a message of its own. The blob route still answers 400 during this run.
    const CommandRun objectStore = put("obj", {"--partitions", "p:" + file.string()});
    EXPECT_EQ(objectStore.exitCode, 3);
    EXPECT_THAT(objectStore.err, HasSubstr("Partition publishing failed. "));
}

TEST_F(PartitionPut, LinksInTheFolderCountOnlyWhenTheyStayInside) {
    const fs::path in = files_.path() / "in";
    files_.write("in/a", "A");
    const fs::path outside = files_.write("outside", "secret");
    // One link points to a file in the same folder and the other to a file beside it. The first
    // becomes a partition under the link's own name with the content of its target, so "A" is
    // stored twice. The second is left out without failing the run.
    fs::create_symlink(in / "a", in / "inner-link");
    fs::create_symlink(outside, in / "outer-link");
    const CommandRun r = put("ver", {"--input=" + in.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\nPartitions a, inner-link were successfully uploaded\n");
    EXPECT_THAT(payloads(), UnorderedElementsAre("A", "A"));
}

TEST_F(PartitionPut, NoMoreThanFourUploadsAreInFlightAndTheRecordsKeepTheirOrder) {
    const fs::path in = files_.path() / "in";
    // Nine files are more than twice the limit of four, so the uploads cannot all be started at
    // once.
    for (const auto* name : {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"}) {
        files_.write(std::string("in/") + name, name);
    }
    // The number of upload requests being handled now and the highest number seen so far. Requests
    // may be handled on several threads, so both are changed under the mutex.
    struct Count {
        std::mutex mutex;
        int inside = 0;
        int most = 0;
    };
    // Shared with the handler, which the platform keeps and which may therefore outlive this test
    // body.
    auto count = std::make_shared<Count>();
    platform().onPrefix("PUT", "/blob/v1/layers/", [count](const support::RecordedRequest&) {
        {
            // The inner block releases the lock before the count goes down again. Holding it to
            // the end would let in one request at a time, and the highest count would stay at 1.
            std::lock_guard lock(count->mutex);
            count->most = std::max(count->most, ++count->inside);
        }
        std::lock_guard lock(count->mutex);
        --count->inside;
        return support::Reply::json("", 200);
    });
    const CommandRun r = put("ver", {"--input=" + in.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_LE(count->most, 4);
    // The records follow the order of the file names, whichever upload finishes first.
    EXPECT_THAT(committedIds(), ElementsAre("f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"));
}

// A bundle of one message demo.Point {string name = 1; int32 x = 2;}, made with the protobuf library.
fs::path writeBundle(const fs::path& folder) {
    // The set owns the messages returned by the add_ calls below, so the raw pointers need no
    // cleanup and are valid as long as the set is.
    google::protobuf::FileDescriptorSet set;
    auto* file = set.add_file();
    file->set_name("demo/point.proto");
    file->set_package("demo");
    file->set_syntax("proto3");
    auto* message = file->add_message_type();
    message->set_name("Point");
    auto* name = message->add_field();
    name->set_name("name");
    // The field number and the type decide the bytes on the wire, which the encoding test compares
    // literally. Changing them here means changing the expected payloads there.
    name->set_number(1);
    name->set_type(google::protobuf::FieldDescriptorProto::TYPE_STRING);
    name->set_label(google::protobuf::FieldDescriptorProto::LABEL_OPTIONAL);
    auto* x = message->add_field();
    x->set_name("x");
    x->set_number(2);
    x->set_type(google::protobuf::FieldDescriptorProto::TYPE_INT32);
    x->set_label(google::protobuf::FieldDescriptorProto::LABEL_OPTIONAL);
    const fs::path zip = folder / "schema.zip";
    // The manifest names the main message in full, so "demo.Point" has to match the package and
    // message name set above. The second entry holds the serialized descriptors.
    support::writeZip(zip, {{"META-INF/layer.manifest.json", R"({"main":{"message":"demo.Point"}})", std::nullopt},
                            {"META-INF/layer.fds", set.SerializeAsString(), std::nullopt}});
    return zip;
}

TEST_F(PartitionPut, EncodeConvertsTheContentsOfFilesAndStandardInputAsUtf8Json) {
    const fs::path zip = writeBundle(files_.path());
    const fs::path file = files_.write("p.json", "{\"name\":\"\xc3\xa9\",\"x\":3}");
    // Leaves out x on purpose. A proto3 field without a value is not written, so the second
    // expected payload ends after the name.
    harness_.input("{\"name\":\"\xe6\x97\xa5\"}");
    const CommandRun r = put("ver", {"--partitions", "p:" + file.string(), "q:-", "--encode=true:" + zip.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The wire form, not the JSON text: field 1 (length-delimited UTF-8), field 2 (varint).
    EXPECT_THAT(payloads(),
                UnorderedElementsAre(std::string("\x0a\x02\xc3\xa9\x10\x03"), std::string("\x0a\x03\xe6\x97\xa5")));

    // Text that is no JSON of the message fails the run instead of landing raw in the layer.
    const fs::path bad = files_.write("bad.json", "not json");
    // Payloads of the earlier run stay on record, so this count is the base for checking that the
    // refused run adds none and the raw run adds one.
    const std::size_t before = payloads().size();
    const CommandRun refused = put("ver", {"--partitions", "b:" + bad.string(), "--encode=true:" + zip.string()});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("Partition publishing failed. "));
    EXPECT_EQ(payloads().size(), before);

    // An inactive codec uploads the bytes as they are.
    const CommandRun raw = put("ver", {"--partitions", "r:" + bad.string(), "--encode=false"});
    EXPECT_EQ(raw.exitCode, 0) << raw.err;
    EXPECT_EQ(payloads().size(), before + 1);
}

TEST(PartitionPutProgress, OneLargeFileShowsItsBytesAndAnythingElseCountsPartitions) {
    qev::test::TempDir files;
    const fs::path large = files.write("large.bin", "");
    // Growing an empty file sets its size without writing the content in the test. It is exactly
    // the threshold, so the first check shows that the limit itself already counts as large.
    fs::resize_file(large, LayerPartitionPut::BYTE_PROGRESS_BYTES);
    const fs::path small = files.write("small.bin", "x");
    using Description = LayerPartitionPut::PartitionDescription;
    const auto of = [](const fs::path& path) {
        return Description{path.string(), "p", model::LayerTypeName::Versioned, {}};
    };
    EXPECT_EQ(LayerPartitionPut::byteProgressSize({of(large)}), LayerPartitionPut::BYTE_PROGRESS_BYTES);
    EXPECT_EQ(LayerPartitionPut::byteProgressSize({of(small)}), std::nullopt);
    // Two files switch to counting partitions however large they are. Standard input does the same
    // because its size is not known beforehand, and so does an empty list.
    EXPECT_EQ(LayerPartitionPut::byteProgressSize({of(large), of(large)}), std::nullopt);
    EXPECT_EQ(LayerPartitionPut::byteProgressSize({of("-")}), std::nullopt);
    EXPECT_EQ(LayerPartitionPut::byteProgressSize({}), std::nullopt);
}

TEST(PartitionPutValues, IndexValuesByType) {
    using model::IndexType;
    // Letter case does not matter for "true". Other text such as "yes" gives false and raises no
    // error, unlike a bad integer.
    EXPECT_EQ(LayerPartitionPut::indexValueOf({IndexType::Bool, "b", "TRUE"}),
              model::IndexValue(model::BooleanIndexValue{true}));
    EXPECT_EQ(LayerPartitionPut::indexValueOf({IndexType::Bool, "b", "yes"}),
              model::IndexValue(model::BooleanIndexValue{false}));
    EXPECT_EQ(LayerPartitionPut::indexValueOf({IndexType::Int, "n", "-12"}),
              model::IndexValue(model::IntIndexValue{-12}));
    // String values keep their blanks, whereas the summary trims the ids it shows.
    EXPECT_EQ(LayerPartitionPut::indexValueOf({IndexType::String, "s", " v "}),
              model::IndexValue(model::StringIndexValue{" v "}));
    EXPECT_EQ(LayerPartitionPut::indexValueOf({IndexType::OstrelTile, "t", "23618403"}),
              model::IndexValue(model::OstrelTileIndexValue{23618403}));
    // Milliseconds since 1970 do not fit into 32 bits, so time windows need a wider type than the
    // int field, which rejects 3000000000 below.
    EXPECT_EQ(LayerPartitionPut::indexValueOf({IndexType::TimeWindow, "w", "1700000000000"}),
              model::IndexValue(model::TimeWindowIndexValue{1700000000000}));
    // The int has to use up the whole text and fit into 32 signed bits, whose largest value is
    // 2147483647. Overflow must also arrive as std::invalid_argument, as std::out_of_range is not
    // derived from it and would fail the check.
    for (const auto& text : {"1.5", "", "3000000000", "x"}) {
        EXPECT_THROW(LayerPartitionPut::indexValueOf({IndexType::Int, "n", text}), std::invalid_argument) << text;
    }
    try {
        LayerPartitionPut::indexValueOf({IndexType::Unsupported, "u", "v"});
        // Reached when the call returns normally. Without it, the test would pass although nothing
        // was thrown.
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Incorrect index filed type");
    }
}

TEST(PartitionPutMode, TheLocalTreeGoesOnlineOnlyForASchemaFromThePlatform) {
    struct Case {
        bool local;
        std::vector<std::string> args;
        ClientConfigurationMode mode;
    };
    const qev::test::TempDir folder;
    // The content is plain text and no archive, which is enough here because the test parses
    // options and asks for the mode without running the command.
    const std::string schema = folder.write("schema.zip", "zip").string();
    // A local command stays offline unless encoding is on and no schema file is given, since the
    // schema then has to come from the platform. A command outside the local tree keeps its usual
    // mode even with encoding on.
    const std::vector<Case> cases{
        {false, {"--encode=true"}, ClientConfigurationMode::FAST_WARM_UP},
        {true, {}, ClientConfigurationMode::LOCAL_OFFLINE},
        {true, {"--encode=false"}, ClientConfigurationMode::LOCAL_OFFLINE},
        {true, {"--encode=true:" + schema}, ClientConfigurationMode::LOCAL_OFFLINE},
        {true, {"--encode=true"}, ClientConfigurationMode::LOCAL_ONLINE},
    };
    for (const auto& c : cases) {
        LayerPartitionPut command(c.local);
        std::vector<std::string> args{ZRI, "l"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ostrel::platform::cli::CommandOptions options;
        // The command has to register its options before they are parsed, and the mode is asked
        // for after that because it depends on the value of --encode.
        command.init(options);
        options.parse(args);
        EXPECT_EQ(command.getClientConfigurationMode(), c.mode);
    }
}

TEST(PartitionPutSummary, SortedByCharacterCodeAndJoined) {
    using D = LayerPartitionPut::PartitionDescription;
    const ostrel::platform::cli::ConsoleFormatHelper plain(false);
    // The summary tests vary the id alone, so a fixed path of "-" is enough and no file is needed.
    const auto d = [](std::string id) { return D{"-", std::move(id), model::LayerTypeName::Versioned, {}}; };
    EXPECT_LINES(LayerPartitionPut::summary({d("b"), d("a"), d("c")}, plain),
              "\nPartitions a, b, c were successfully uploaded");
    // Repeated ids are neither merged nor counted as one, so two equal ids still give the plural
    // wording.
    EXPECT_LINES(LayerPartitionPut::summary({d("x"), d("x")}, plain), "\nPartitions x, x were successfully uploaded");
    // Trimming covers tabs and line breaks as well as blanks, so an odd id cannot break the
    // summary line apart.
    EXPECT_LINES(LayerPartitionPut::summary({d("\t one \n")}, plain), "\nPartition one was successfully uploaded");
}

}  // namespace

}  // namespace partition_put_test
