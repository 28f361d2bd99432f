// "catalog layer feature put": the input kinds (collection streamed from a file or standard input, single Feature,
// JSON Lines), batching by --batch-size, text kept as UTF-8, and bad input refused with its messages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <mutex>
#include <string>
#include <vector>

#include "FeatureFakeLayer.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "support/CommandHarness.h"
#include "support/OutputLines.h"

namespace feature_put_test {

namespace {

using namespace ostrel::platform::cli;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using qev::test::feature::FeatureFakeLayer;
using qev::test::feature::kCatalog;
using qev::test::feature::kLayerPath;
using ::testing::HasSubstr;

// Runs the put command through a harness against a fake platform, and judges it by exit code,
// output text and the request bodies that arrived. The fixture's PUT handler stores the raw
// bodies, and `uploads()` later parses them into lists of ids, so a test runs `put` first and asks
// for the uploads afterwards. The stored bodies pile up over the runs of one test, so a loop that
// compares uploads case by case empties them before each run. The input builders number their
// features, which lets an id show where in the input a feature stood.
void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
}

// The id is "f" plus the number, so feature(7) has the id "f7". `name` is pasted into the JSON
// without escaping: it must hold no quote, backslash or control character, while UTF-8 bytes pass
// through as they are.
std::string feature(int i, const std::string& name = "") {
    return R"({"type":"Feature","id":"f)" + std::to_string(i) +
           R"(","geometry":{"type":"Point","coordinates":[13.082,52.416]},"properties":{"name":")" + name + R"("}})";
}

// `from` shifts the ids only: collection(2, 5) would hold f5 and f6. A count of zero gives an
// empty "features" array, still a well-formed collection.
std::string collection(int count, int from = 0) {
    std::string out = R"({"type":"FeatureCollection","features":[)";
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + feature(from + i);
    return out + "]}";
}

// The last feature gets a line break too, so a reader of JSON Lines must not take the end of the
// text after it for another, blank record.
std::string lines(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += feature(i) + "\n";
    return out;
}

class FeaturePutTest : public ::testing::Test {
protected:
    FeaturePutTest() : harness_(families), layer_(harness_.platform()) {
        harness_.platform().on("PUT", kLayerPath + "/features", [this](const support::RecordedRequest& r) {
            // Pairs with the lock in `uploads()`, so that storing a body and reading the list
            // cannot overlap.
            std::lock_guard lock(mutex_);
            bodies_.push_back(r.body);
            // The body is stored before this test, so a refused upload counts as recorded. Only
            // the upload whose number equals failAt_ is refused; a later one would succeed and
            // show up in the list, which exposes a run that goes on after a failure.
            if (failAt_ && bodies_.size() == *failAt_) {
                return support::Reply::json(R"({"title":"Bad Request","status":400})", 400);
            }
            return support::Reply::json(R"({"type":"FeatureCollection","features":[]})");
        });
    }

    // `extra` follows the catalog and layer arguments, so a test gives just the options it is
    // about.
    CommandRun put(std::vector<std::string> extra, const std::string& layer = "roads") {
        std::vector<std::string> args{"catalog", "layer", "feature", "put", kCatalog, layer};
        args.insert(args.end(), extra.begin(), extra.end());
        return harness_.run(args);
    }
    std::string file(const std::string& name, const std::string& content) {
        return harness_.home().write("in/" + name, content).string();
    }

    // The ids of every uploaded collection, in the order of the uploads.
    std::vector<std::vector<std::string>> uploads() {
        std::lock_guard lock(mutex_);
        std::vector<std::vector<std::string>> out;
        for (const auto& body : bodies_) {
            // `auto` takes the object by value, so it outlives the temporary that parse() returns.
            // A body that is not JSON throws here and fails the test.
            const auto parsed = boost::json::parse(body).as_object();
            EXPECT_EQ(parsed.at("type"), "FeatureCollection");
            std::vector<std::string> ids;
            for (const auto& f : parsed.at("features").as_array()) ids.emplace_back(f.at("id").as_string());
            out.push_back(std::move(ids));
        }
        return out;
    }
    // Goes through `uploads()`, so the type of each body is checked here as well. The stored
    // bodies are kept, and a test can ask for the ids afterwards.
    std::vector<std::size_t> uploadSizes() {
        std::vector<std::size_t> sizes;
        for (const auto& u : uploads()) sizes.push_back(u.size());
        return sizes;
    }

    // Must stay ahead of layer_: members are built in the order of declaration, and layer_ is
    // given the platform of this harness.
    CommandHarness harness_;
    FeatureFakeLayer layer_;
    std::mutex mutex_;
    // Raw request bodies in the order of arrival, guarded by mutex_.
    std::vector<std::string> bodies_;
    // Number of the upload to refuse, counted from 1 over the bodies now stored; left empty, no
    // upload is refused.
    std::optional<std::size_t> failAt_;
};

TEST_F(FeaturePutTest, ACollectionOf2500FeaturesGoesInBatchesOf1000InInputOrder) {
    const CommandRun run = put({"--data", file("big.json", collection(2500))});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // No --batch-size is given, so this fixes the default of 1000: 2500 features make two full
    // batches and a rest of 500.
    EXPECT_EQ(uploadSizes(), (std::vector<std::size_t>{1000, 1000, 500}));
    const auto all = uploads();
    EXPECT_EQ(all[0].front(), "f0");
    EXPECT_EQ(all[1].front(), "f1000");
    EXPECT_EQ(all[2].back(), "f2499");
    EXPECT_THAT(run.out, HasSubstr("Waiting for the features to be uploaded. This may take some time"));
    EXPECT_THAT(run.out, HasSubstr("Uploaded the FeatureCollection to roads interactive map layer"));
}

TEST_F(FeaturePutTest, TheInputKindFollowsTheFileNameAndTheTopLevelType) {
    // `options` are added after --data, and `sizes` lists the features expected per upload; an
    // empty list means that no request is sent.
    struct Case {
        std::string name;
        std::string content;
        std::vector<std::string> options;
        std::vector<std::size_t> sizes;
        std::string message;
    };
    const std::string single = feature(7);
    // Two .geojson files are told apart by their top-level type, not by their name. Exactly 1000
    // features make one upload with no empty one after it, and five lines at a batch size of 2
    // make 2, 2 and 1. The last line of crlf.jsonl has no line break and still counts.
    const std::vector<Case> cases = {
        {"c.json", collection(1000), {}, {1000}, "Uploaded the FeatureCollection to roads interactive map layer"},
        {"c.geojson", collection(3), {}, {3}, "Uploaded the FeatureCollection to roads interactive map layer"},
        {"f.geojson", single, {}, {1}, "Uploaded the Feature to roads interactive map layer"},
        // the suffix test is case-sensitive: read as a collection, which this single feature is not
        {"F.GEOJSON",
         R"({"features":[)" + single + "]}",
         {},
         {1},
         "Uploaded the FeatureCollection to roads interactive map layer"},
        {"l.jsonl", lines(5), {"--batch-size", "2"}, {2, 2, 1}, "Uploaded features to roads interactive map layer"},
        {"crlf.jsonl", feature(1) + "\r\n" + feature(2), {}, {2}, "Uploaded features to roads interactive map layer"},
        {"empty.jsonl", "", {}, {}, "Uploaded features to roads interactive map layer"},
        {"one.json",
         collection(3),
         {"--batch-size=1"},
         {1, 1, 1},
         "Uploaded the FeatureCollection to roads interactive map layer"},
    };
    for (const auto& c : cases) {
        {
            // Without the clearing, the sizes of one case would be added to those of the next. The
            // inner block gives the mutex back before the run, because the PUT handler needs it to
            // store a body.
            std::lock_guard lock(mutex_);
            bodies_.clear();
        }
        std::vector<std::string> options{"--data", file(c.name, c.content)};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const CommandRun run = put(options);
        ASSERT_EQ(run.exitCode, 0) << c.name << run.err;
        EXPECT_EQ(uploadSizes(), c.sizes) << c.name;
        EXPECT_THAT(run.out, HasSubstr(c.message)) << c.name;
    }
}

TEST_F(FeaturePutTest, StandardInputIsReadAsACollection) {
    // Set once for both runs: leaving out --data and passing "-" must each yield the same 4
    // features.
    harness_.input(collection(4));
    // The first element names its type because the type of the braced list is deduced from it; the
    // second is then converted to match.
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--data", "-"}}) {
        {
            std::lock_guard lock(mutex_);
            bodies_.clear();
        }
        const CommandRun run = put(options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(uploadSizes(), std::vector<std::size_t>{4});
    }
}

TEST_F(FeaturePutTest, AnEmptyFeaturesArrayUploadsNothing) {
    const CommandRun run = put({"--data", file("e.json", R"({"type":"FeatureCollection","features":[]})")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(uploads().empty());
    EXPECT_THAT(run.out, HasSubstr(qev::test::withNewlines("\r\nNo feature found to upload")));
    // Under --quiet even the notice that nothing was found is dropped, so the output must be
    // entirely empty.
    const CommandRun quiet = put({"--quiet", "--data", file("e.json", R"({"features":[]})")});
    EXPECT_EQ(quiet.out, "");
}

TEST_F(FeaturePutTest, TheFirstFeaturesMemberIsReadWhereverItIs) {
    // f1 sits in a "features" array inside "meta", ahead of the top-level array with f2. Just f1
    // is expected: the first such member in the text wins whatever its depth, and the later one is
    // not read.
    const std::string nested = R"({"meta":{"features":[)" + feature(1) + R"(]},"features":[)" + feature(2) + "]}";
    const CommandRun run = put({"--data", file("n.json", nested)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(uploads(), (std::vector<std::vector<std::string>>{{"f1"}}));
}

TEST_F(FeaturePutTest, TextStaysUtf8WhateverTheInputEncoding) {
    // The literal is split because a hex escape takes in every hex digit that follows: joined, the
    // "e" would become part of \x9f.
    const std::string name =
        "Stra\xc3\x9f"
        "e \xe6\x9d\xb1\xe4\xba\xac \xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0";
    // The same collection as UTF-16 (little endian, no mark): every ASCII byte followed by a zero.
    const std::string ascii = R"({"features":[{"type":"Feature","id":"w","properties":{"n":"\u00e9"}}]})";
    std::string utf16;
    for (char c : ascii) utf16 += std::string{c, '\0'};
    struct Case {
        std::string file;
        std::string content;
        std::string expected;
    };
    // The mark ahead of bom.jsonl must not reach the parser as part of the first record. w.json
    // has no mark, so its encoding has to be found from the bytes, and the escaped letter must
    // arrive as the two UTF-8 bytes c3 a9.
    const std::vector<Case> cases = {
        {"u.json", R"({"features":[)" + feature(1, name) + "]}", name},
        {"u.jsonl", feature(1, name) + "\n", name},
        {"bom.jsonl", "\xEF\xBB\xBF" + feature(1, name), name},
        {"w.json", utf16, "\xc3\xa9"},
    };
    for (const auto& c : cases) {
        {
            std::lock_guard lock(mutex_);
            bodies_.clear();
        }
        const CommandRun run = put({"--data", file(c.file, c.content)});
        ASSERT_EQ(run.exitCode, 0) << c.file << run.err;
        // bodies_ is read directly here, so the lock is taken again after the run and held to the
        // end of this pass.
        std::lock_guard lock(mutex_);
        ASSERT_EQ(bodies_.size(), 1u) << c.file;
        const auto parsed = boost::json::parse(bodies_[0]);
        const auto& props = parsed.at("features").at(0).at("properties").as_object();
        // Reading the first property is enough, since each case's feature has exactly one, called
        // "name" or "n".
        EXPECT_EQ(std::string(props.begin()->value().as_string()), c.expected) << c.file;
    }
}

TEST_F(FeaturePutTest, BadInputFailsTheParseWithItsCause) {
    // `cause` is a part of the error text. An empty one matches everything, so for those cases
    // only the exit code and the general message count.
    struct Case {
        std::string file;
        std::string content;
        std::string cause;
    };
    // A missing "type" is refused for .geojson, although {"features":[]} passes as .json in the
    // test of the empty array. In blank.jsonl the empty line between two records is the error; the
    // line break at the end is not.
    const std::vector<Case> cases = {
        {"t.geojson", R"({"features":[]})", "Invalid GeoJSON file: 'type' field not found"},
        {"a.geojson", "[" + feature(1) + "]", "Invalid GeoJSON file"},
        {"empty.geojson", "", "Invalid GeoJSON file"},
        {"nf.json", R"({"type":"FeatureCollection"})", "Failed to find \"features\" object"},
        {"bad.json", R"({"features":[{"type":"Feature",]})", "at byte offset"},
        {"point.json", R"({"features":[{"type":"Point","coordinates":[1,2]}]})", ""},
        {"blank.jsonl", feature(1) + "\n\n" + feature(2) + "\n", ""},
        {"cut.json", R"({"features":[)" + feature(1), "end of input"},
        {"latin1.json", "{\"features\":[{\"type\":\"Feature\",\"id\":\"caf\xe9\"}]}", "invalid UTF-8"},
        {"obj.json", R"({"features":{"a":1}})", "\"features\" is not an array"},
    };
    for (const auto& c : cases) {
        const CommandRun run = put({"--data", file(c.file, c.content)});
        EXPECT_EQ(run.exitCode, 3) << c.file;
        EXPECT_THAT(run.err, HasSubstr("Failed to parse file with features")) << c.file;
        EXPECT_THAT(run.err, HasSubstr(c.cause)) << c.file;
    }
    // bodies_ is not cleared in the loop, so this one check covers the whole table, including
    // blank.jsonl and cut.json, which start with a well-formed feature.
    EXPECT_TRUE(uploads().empty());
}

TEST_F(FeaturePutTest, ABatchSizeOfZeroOrBelowIsRefusedBeforeAnyRequest) {
    const std::string data = file("c.json", collection(2));
    // The input file is well formed, so the option alone causes the refusal. Zero and negative
    // numbers have different messages, and both end with exit code 1 rather than the 3 of a parse
    // failure.
    CommandRun run = put({"--data", data, "--batch-size", "0"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("Parameter --batch-size should be at least 1 (found 0)"));
    run = put({"--data", data, "--batch-size=-2"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("Parameter --batch-size should be positive (found -2)"));
    EXPECT_EQ(layer_.interactiveRequests(), 0u);
}

TEST_F(FeaturePutTest, AFailedBatchEndsTheRunAndEarlierBatchesStay) {
    // Five features in batches of 2 would make uploads of 2, 2 and 1. The second is answered with
    // status 400 but is already recorded, so two entries are expected, and the missing third shows
    // that the run stopped.
    failAt_ = 2;
    const CommandRun run = put({"--data", file("c.json", collection(5)), "--batch-size", "2"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("Failed to upload features to the interactive map layer"));
    EXPECT_EQ(uploadSizes(), (std::vector<std::size_t>{2, 2})) << "nothing is read or sent after the failed batch";
}

TEST_F(FeaturePutTest, OnlyInteractiveMapLayersAndExistingInputsAreAccepted) {
    const std::string data = file("c.json", collection(1));
    // "events" is a layer of another type, "nope" is not a layer at all. The two runs after them
    // name a missing file and a directory as input, which give exit code 1 instead of 3.
    CommandRun run = put({"--data", data}, "events");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("Only layer of type Interactive Map is supported"));
    run = put({"--data", data}, "nope");
    EXPECT_THAT(run.err, HasSubstr("A layer nope does not exist"));
    run = put({"--data", (harness_.home().path() / "missing.json").string()});
    EXPECT_EQ(run.exitCode, 1);
    run = put({"--data", harness_.home().path().string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(uploads().empty());
}

}  // namespace

}  // namespace feature_put_test
