// "catalog layer feature" commands of the shipped binary against the fake platform: the list of a layer, a
// whole-layer download into the working directory, a selection on standard output, and bad input refused with
// its message.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/cli/commands/catalog/layer/feature/FeatureFakeLayer.h"
#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace layer_feature_commands_test {

namespace {

using qev::test::QevRunner;
using qev::test::readFile;
using qev::test::RunResult;
using qev::test::TempDir;
using qev::test::feature::FeatureFakeLayer;
using qev::test::feature::featureJson;
using qev::test::feature::kCatalog;
using qev::test::feature::kPoint;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

// Covers reading and writing the features of a map layer, from the command line to the batches
// that arrive at the fake platform. The first fixture fills a fake layer and runs the binary, if
// wanted in a separate working directory where downloads can be counted. The second builds on it,
// records the bodies of uploads under a lock and lets a test feed standard input. Tests set the
// layer content or the input first, run one command, and then compare its output, the files it
// left or the recorded batches.
class LayerFeatureCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override { config_ = qev::test::writeE2eHome(home_, service_, service_.platform().url()); }

    // Without a working directory the runner keeps its own default. Only the download test passes
    // one, because that command picks the place and name of its file itself.
    RunResult qev(std::vector<std::string> args, const std::optional<std::string>& workDir = std::nullopt) {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        if (workDir) runner.workDir(*workDir);
        return runner.run(args, "", {});
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    // The fake layer is built on the platform inside service_, so it must be declared after it:
    // members are constructed in order of declaration and destroyed in reverse.
    FeatureFakeLayer layer_{service_.platform()};
    TempDir home_;
    TempDir work_;
    std::string config_;
};

TEST_F(LayerFeatureCommandsE2e, ListShowsOneRowPerFeatureAndTheQuietIds) {
    // The feature bb is made without a geometry, and the list is expected to show the word
    // undefined for its type.
    layer_.features({featureJson("a", kPoint), featureJson("bb"), featureJson("c", kPoint, std::nullopt)});
    RunResult run = qev({"catalog", "layer", "feature", "list", kCatalog, "roads"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("ID     geometryType     createdAt           updatedAt"));
    EXPECT_THAT(run.out, HasSubstr("bb     undefined        "));
    EXPECT_THAT(run.out, HasSubstr("to download features"));
    run = qev({"catalog", "layer", "feature", "list", kCatalog, "roads", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The quiet list is compared as a whole, which fixes the order of the ids and rules out a
    // header or a hint.
    EXPECT_EQ(run.out, "a\nbb\nc\n");
}

TEST_F(LayerFeatureCommandsE2e, GetAllWritesTheWholeLayerIntoTheWorkingDirectory) {
    std::vector<std::string> features;
    for (int i = 0; i < 120; ++i) features.push_back(featureJson("f" + std::to_string(i), kPoint));
    layer_.features(features);
    const RunResult run =
        qev({"catalog", "layer", "feature", "get", kCatalog, "roads", "--all"}, work_.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The directory starts empty, so exactly one entry afterwards means that the command left no
    // partial or temporary file beside its result.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(work_.path())) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    // The name ends in eight digits, an underscore and six digits that change from run to run, so
    // it is matched by pattern and then reused to check the printed message.
    EXPECT_TRUE(
        std::regex_match(files.front().filename().string(), std::regex(R"(roads_features_all_\d{8}_\d{6}\.geojson)")));
    EXPECT_THAT(run.out, HasSubstr("Features were successfully downloaded to "));
    EXPECT_THAT(run.out, HasSubstr(files.front().filename().string()));
    const boost::json::value parsed = boost::json::parse(readFile(files.front()));
    // The count is taken from the file and not from the message, so features lost during the
    // download would show up here.
    EXPECT_EQ(parsed.at("features").as_array().size(), 120u);
}

TEST_F(LayerFeatureCommandsE2e, GetPrintsASelectionAsJson) {
    layer_.features({featureJson("a", kPoint), featureJson("b")});
    const RunResult run = qev({"catalog", "layer", "feature", "get", kCatalog, "roads", "--ids", "b", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Parsing the complete output also proves that --quiet leaves nothing but the JSON on standard
    // output.
    const boost::json::value parsed = boost::json::parse(run.out);
    ASSERT_EQ(parsed.at("features").as_array().size(), 1u);
    EXPECT_EQ(parsed.at("features").as_array()[0].at("id").as_string(), "b");
}

TEST_F(LayerFeatureCommandsE2e, BadInputIsRefusedWithItsMessage) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // The list of allowed options in the message depends on the call: it names two options for
    // --ids with --bbox, but five for --all with --limit. A bad value or a missing argument ends
    // with 1, a forbidden combination or layer type with 3.
    const std::vector<Case> cases{
        {{"get", kCatalog, "roads", "--ids", "a", "--bbox", "1,2,3,4"}, 3, "Only one of --ids, --bbox is allowed"},
        {{"get", kCatalog, "roads", "--all", "--limit", "3"},
         3,
         "Only one of --all, --ids, --filter, --bbox, --limit is allowed"},
        {{"list", kCatalog, "roads", "--limit", "-4"}, 1, "Parameter --limit should be positive (found -4)"},
        {{"list", kCatalog, "events"}, 3, "Only layer of type Interactive Map is supported"},
        {{"get", kCatalog}, 1, "main parameters"},
    };
    for (const Case& c : cases) {
        // The cases begin at the subcommand, so the three words that lead to it are added here.
        std::vector<std::string> args{"catalog", "layer", "feature"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult run = qev(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
}

// Only a non-zero exit code is required, so the test does not depend on the wording or on the
// exact code of the refusal.
TEST_F(LayerFeatureCommandsE2e, TheLocalTreeHasNoFeatureGroup) {
    const RunResult run = qev({"local", "catalog", "layer", "feature", "list", "zri:local:data:::x", "roads"});
    EXPECT_NE(run.exitCode, 0);
}

// The writing commands (put, update, delete): what reaches the layer, batch by batch.
class LayerFeatureWriteE2e : public LayerFeatureCommandsE2e {
protected:
    void SetUp() override {
        // The override replaces the one of the base class, which writes the configuration, so it
        // has to be called explicitly or config_ would stay empty.
        LayerFeatureCommandsE2e::SetUp();
        // Both upload methods share one handler that files each body under its method. The
        // captured pointer refers to a string literal and therefore stays valid after the loop.
        for (const char* method : {"PUT", "POST"}) {
            service_.platform().on(method, qev::test::feature::kLayerPath + "/features",
                                   [this, method](const support::RecordedRequest& r) {
                                       // The test thread is waiting for the binary while requests
                                       // are answered, so the handler runs on another thread and
                                       // the map needs the lock.
                                       std::lock_guard lock(mutex_);
                                       bodies_[method].push_back(boost::json::parse(r.body));
                                       return support::Reply::json(R"({"type":"FeatureCollection","features":[]})");
                                   });
        }
        // The answer names only the feature a, whatever the request asked for, which lets the
        // delete test tell the reply from the arguments.
        service_.platform().on("DELETE", qev::test::feature::kLayerPath + "/features",
                               support::Reply::json(R"({"type":"FeatureCollection","deleted":["a"]})"));
    }

    // Differs from qev in that the second argument of run is the given text, which the command
    // reads as its standard input.
    RunResult qevWithInput(std::vector<std::string> args, const std::string& input) {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args, input, {});
    }
    // Returns a copy, so the caller can go through it after the lock is released. For a method
    // that was never received the map creates an empty list, which is what the checks for no
    // upload rely on.
    std::vector<boost::json::value> sent(const std::string& method) {
        std::lock_guard lock(mutex_);
        return bodies_[method];
    }
    // Makes a JSON array of numbered features without geometry. The comma goes before each element
    // except the first, so prefix f and count 2 give the ids f0 and f1, and a count of 0 gives an
    // empty array.
    std::string features(const std::string& prefix, int count) {
        std::string out = "[";
        for (int i = 0; i < count; ++i) {
            out += (i ? "," : "") + std::string(R"({"type":"Feature","id":")") + prefix + std::to_string(i) + "\"}";
        }
        return out + "]";
    }

    std::mutex mutex_;
    std::map<std::string, std::vector<boost::json::value>> bodies_;
};

// No file is named, so the collection comes from standard input. It is cut into batches of 1000:
// 2500 features give 1000, 1000 and 500, and the last id f2499 shows that the end of the input is
// not lost.
TEST_F(LayerFeatureWriteE2e, PutSendsA2500FeatureCollectionFromStandardInputIn1000And1000And500) {
    const RunResult run = qevWithInput({"catalog", "layer", "feature", "put", kCatalog, "roads"},
                                       R"({"type":"FeatureCollection","features":)" + features("f", 2500) + "}");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Uploaded the FeatureCollection to roads interactive map layer"));
    std::vector<std::size_t> sizes;
    for (const auto& body : sent("PUT")) sizes.push_back(body.at("features").as_array().size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1000, 1000, 500}));
    EXPECT_EQ(sent("PUT").back().at("features").as_array().back().at("id"), "f2499");
}

TEST_F(LayerFeatureWriteE2e, UpdatePairsModificationsOf600And300And300IntoTwoUploads) {
    // Wraps the numbered features in one modification. The value of onFeatureExists differs in
    // each of the three calls, so it later identifies the piece in the uploads.
    auto modification = [&](const std::string& onExists, const std::string& prefix, int count) {
        return R"({"type":"FeatureModification","onFeatureNotExists":"create","onFeatureExists":")" + onExists +
               R"(","featureData":{"type":"FeatureCollection","features":)" + features(prefix, count) + "}}";
    };
    const std::string doc = R"({"type":"FeatureModificationList","modifications":[)" + modification("patch", "a", 600) +
                            "," + modification("replace", "b", 300) + "," + modification("merge", "c", 300) + "]}";
    const fs::path file = work_.write("modifications.json", doc);
    const RunResult run =
        qev({"catalog", "layer", "feature", "update", kCatalog, "roads", "--modifications", file.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Updated 1200 features in the roads interactive map layer"));
    const auto uploads = sent("POST");
    ASSERT_EQ(uploads.size(), 2u);
    std::vector<std::pair<std::string, std::size_t>> first;
    // The pieces are reduced to pairs of mode and size, which makes the split readable: 600 and
    // 300 fill 900 of 1000 places, so only 100 of the 300 merge features fit into the first
    // upload.
    for (const auto& m : uploads[0].at("modifications").as_array()) {
        first.emplace_back(m.at("onFeatureExists").as_string(), m.at("featureData").at("features").as_array().size());
    }
    EXPECT_EQ(first,
              (std::vector<std::pair<std::string, std::size_t>>{{"patch", 600}, {"replace", 300}, {"merge", 100}}));
    const auto& second = uploads[1].at("modifications").as_array();
    // The remaining 200 features keep their merge mode in the second upload. They start at c100,
    // because c0 to c99 have already been sent, so nothing is repeated or skipped at the cut.
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].at("onFeatureExists"), "merge");
    EXPECT_EQ(second[0].at("featureData").at("features").as_array().size(), 200u);
    EXPECT_EQ(second[0].at("featureData").at("features").as_array()[0].at("id"), "c100");
}

TEST_F(LayerFeatureWriteE2e, DeleteNamesTheDeletedFeatures) {
    // Two ids are requested but the service confirms only a, so the expected [a] shows that the
    // message follows the reply and not the command line.
    const RunResult run = qev({"catalog", "layer", "feature", "delete", kCatalog, "roads", "--ids", "a", "b"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Features [a] have been successfully deleted"));
}

TEST_F(LayerFeatureWriteE2e, BadInputToTheWritingCommandsIsRefusedWithItsMessage) {
    struct Case {
        std::string command;
        std::string option;
        std::string file;
        std::string content;
        std::vector<std::string> extra;
        int exitCode;
        std::vector<std::string> messages;
    };
    // Unreadable or incomplete content ends with 3, a batch size of 0 with 1. The batch size cases
    // use well-formed files, so the content cannot be the cause of the refusal, and they cover
    // both spellings, with a space and with an equals sign.
    const std::vector<Case> cases{
        {"put",
         "--data",
         "no-type.geojson",
         R"({"features":[]})",
         {},
         3,
         {"Failed to parse file with features", "Invalid GeoJSON file: 'type' field not found"}},
        {"put",
         "--data",
         "invalid.json",
         R"({"features":[{"type":"Feature",]})",
         {},
         3,
         {"Failed to parse file with features"}},
        {"put",
         "--data",
         "none.json",
         R"({"type":"FeatureCollection"})",
         {},
         3,
         {"Failed to parse file with features", "Failed to find \"features\" object"}},
        {"put",
         "--data",
         "ok.json",
         R"({"features":[]})",
         {"--batch-size", "0"},
         1,
         {"Parameter --batch-size should be at least 1 (found 0)"}},
        {"update",
         "--modifications",
         "unknown.json",
         R"({"modifications":[{"type":"FeatureModification","bogus":1,"featureData":{"features":[{"type":"Feature"}]}}]})",
         {},
         3,
         {"Failed to parse FeatureModificationList"}},
        {"update",
         "--modifications",
         "ok.json",
         R"({"modifications":[]})",
         {"--batch-size=0"},
         1,
         {"Parameter --batch-size should be at least 1 (found 0)"}},
    };
    for (const Case& c : cases) {
        // The file is written to the work directory and passed by the path that write returns, as
        // the command is not started in that directory.
        const fs::path file = work_.write(c.file, c.content);
        std::vector<std::string> args{"catalog", "layer", "feature", c.command,
                                      kCatalog,  "roads", c.option,  file.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const RunResult run = qev(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.file << "\n" << run.err;
        // Several messages may be expected for one run: the general one and the precise reason
        // below it, and each must be present.
        for (const auto& message : c.messages) EXPECT_THAT(run.err, HasSubstr(message)) << c.file;
    }
    // Input is checked before the first batch goes out, so after the whole table no upload of
    // either kind may have been recorded.
    EXPECT_TRUE(sent("PUT").empty());
    EXPECT_TRUE(sent("POST").empty());
}

}  // namespace

}  // namespace layer_feature_commands_test
