// "catalog layer feature update": modifications paired with their features by the two readers, lists of at most
// --batch-size features (a modification straddling a boundary split over uploads with the same settings), the
// result texts and warnings, and bad input refused with its messages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <mutex>
#include <string>
#include <vector>

#include "FeatureFakeLayer.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureUpdate.h"
#include "support/CommandHarness.h"

namespace feature_update_test {

namespace {

using namespace ostrel::platform::cli;
using commands::catalog::layer::feature::FeatureUpdate;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using qev::test::feature::FeatureFakeLayer;
using qev::test::feature::kCatalog;
using qev::test::feature::kLayerPath;
using qev::test::feature::queryValues;
using ::testing::HasSubstr;

// Sends modification lists through the update command and compares what arrived, upload by upload,
// with what the batching should produce. The fixture's POST handler records the requests, and
// `uploads()` reduces each to pairs of a modification's onFeatureExists text and its feature ids.
// That text serves the tests as a label, so a split or skipped modification can be recognised in
// the result. Asking for the uploads also empties the record, so a test does it once after a run
// and can then start the next one afresh.
void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
}

// Returns the bare array: features("a", 2) holds a0 and a1, and a count of zero gives "[]". Each
// feature has a "features" array of its own inside its properties, which a reader must not mistake
// for the list of features.
std::string features(const std::string& prefix, int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        out += (i ? "," : "") + std::string(R"({"type":"Feature","id":")") + prefix + std::to_string(i) +
               R"(","properties":{"features":[1]}})";
    }
    return out + "]";
}

// One modification; `featureData` members before "features" come first, so the features array ends the object.
std::string modification(const std::string& onExists, const std::string& featureArray) {
    // Both arguments are pasted in as they are: `onExists` must need no escaping, and
    // `featureArray` must already be a JSON array.
    return R"({"type":"FeatureModification","onFeatureNotExists":"create","onFeatureExists":")" + onExists +
           R"(","featureData":{"type":"FeatureCollection","features":)" + featureArray + "}}";
}

// The position in `modifications` is the index that the command's warnings name, counted from 0.
std::string document(const std::vector<std::string>& modifications) {
    std::string out = R"({"type":"FeatureModificationList","modifications":[)";
    for (std::size_t i = 0; i < modifications.size(); ++i) out += (i ? "," : "") + modifications[i];
    return out + "]}";
}

// What one upload carried: per modification its onFeatureExists text and its feature ids.
using Upload = std::vector<std::pair<std::string, std::vector<std::string>>>;

class FeatureUpdateTest : public ::testing::Test {
protected:
    FeatureUpdateTest() : harness_(families), layer_(harness_.platform()) {
        harness_.platform().on("POST", kLayerPath + "/features", [this](const support::RecordedRequest& r) {
            std::lock_guard lock(mutex_);
            // Stored ahead of the test of fail_, so a refused upload is recorded like a successful
            // one.
            requests_.push_back(r);
            // Stays in force while fail_ is set: every upload is refused, not just one.
            if (fail_) return support::Reply::json(R"({"title":"Conflict","status":409})", 409);
            return support::Reply::json(R"({"type":"FeatureCollection","features":[]})");
        });
    }

    // The layer is fixed to "roads"; a test that needs another one calls the harness itself.
    CommandRun update(std::vector<std::string> extra) {
        std::vector<std::string> args{"catalog", "layer", "feature", "update", kCatalog, "roads"};
        args.insert(args.end(), extra.begin(), extra.end());
        return harness_.run(args);
    }
    std::string file(const std::string& name, const std::string& content) {
        return harness_.home().write("in/" + name, content).string();
    }
    std::vector<Upload> uploads() {
        std::lock_guard lock(mutex_);
        std::vector<Upload> out;
        for (const auto& r : requests_) {
            // Checked for each upload, the later parts of a split list included: the query must
            // carry "transactional" once, with the value true.
            EXPECT_EQ(queryValues(r.query, "transactional"), std::vector<std::string>{"true"});
            const auto body = boost::json::parse(r.body).as_object();
            EXPECT_EQ(body.at("type"), "FeatureModificationList");
            Upload upload;
            for (const auto& m : body.at("modifications").as_array()) {
                std::vector<std::string> ids;
                for (const auto& f : m.at("featureData").at("features").as_array()) {
                    ids.emplace_back(f.at("id").as_string());
                }
                // Keeps the modifications in the order of the body, so a comparison also fails
                // when features arrive under the wrong settings.
                upload.emplace_back(std::string(m.at("onFeatureExists").as_string()), std::move(ids));
            }
            out.push_back(std::move(upload));
        }
        // Empties the record under the same lock, after the loop has finished reading from it. A
        // second call without a run in between returns nothing, so the result has to be kept if it
        // is needed twice.
        requests_.clear();
        return out;
    }

    // Comes before layer_, which is built from this harness's platform.
    CommandHarness harness_;
    FeatureFakeLayer layer_;
    std::mutex mutex_;
    std::vector<support::RecordedRequest> requests_;
    bool fail_ = false;
};

// `to` is not included: ids("c", 100, 300) runs from c100 to c299, which is 200 ids.
std::vector<std::string> ids(const std::string& prefix, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

TEST_F(FeatureUpdateTest, ModificationsOf600And300And300FeaturesGoInTwoUploads) {
    const std::string doc =
        document({modification("patch", features("a", 600)), modification("replace", features("b", 300)),
                  modification("merge", features("c", 300))});
    // With the default batch size of 1000, the 600 and 300 features of the first two modifications
    // leave room for 100 of the third. Its other 200 go into a second upload, which has to repeat
    // the "merge" setting, because each upload is a complete list by itself.
    const Upload first = {{"patch", ids("a", 0, 600)}, {"replace", ids("b", 0, 300)}, {"merge", ids("c", 0, 100)}};
    const Upload second = {{"merge", ids("c", 100, 300)}};

    CommandRun run = update({"--modifications", file("m.json", doc)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(uploads(), (std::vector<Upload>{first, second}));
    EXPECT_THAT(run.out, HasSubstr("Waiting for the features to be updated. This may take some time"));
    EXPECT_THAT(run.out, HasSubstr("Updated 1200 features in the roads interactive map layer"));

    // The same list on standard input gives the same uploads.
    harness_.input(doc);
    // Without --modifications the list is read from standard input. The first comparison emptied
    // the record, so only the uploads of this run are seen below.
    run = update({});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(uploads(), (std::vector<Upload>{first, second}));
}

TEST_F(FeatureUpdateTest, ModificationsWithoutFeaturesAreWarnedAboutAndNotSent) {
    // The second has an empty array, the third no feature data ahead of the fourth's features.
    const std::string noData = R"({"type":"FeatureModification","onFeatureNotExists":"create","onFeatureExists":"x"})";
    const std::string doc = document({modification("one", features("a", 2)), modification("two", "[]"), noData,
                                      modification("four", features("d", 1))});
    const CommandRun run = update({"--modifications", file("m.json", doc), "--batch-size", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // At a batch size of 2 the first modification fills one upload exactly. d0 must then arrive
    // under "four": the two modifications without features are skipped, and neither may pass its
    // settings on to the features that follow.
    EXPECT_EQ(uploads(), (std::vector<Upload>{{{"one", ids("a", 0, 2)}}, {{"four", ids("d", 0, 1)}}}));
    EXPECT_THAT(run.out, HasSubstr("No features found inside modification object at index 1"));
    EXPECT_THAT(run.out, HasSubstr("No features found inside modification object at index 2"));
    EXPECT_THAT(run.out, ::testing::Not(HasSubstr("at index 0")));
    EXPECT_THAT(run.out, ::testing::Not(HasSubstr("at index 3")));
    // The total counts the features sent, 2 and 1, and leaves out the two empty modifications.
    EXPECT_THAT(run.out, HasSubstr("Updated 3 features in the roads interactive map layer"));
}

TEST_F(FeatureUpdateTest, TheResultTextFollowsWhatWasFound) {
    struct Case {
        std::string content;
        std::string text;
    };
    // The singular is used for exactly one feature. The other three differ in where the features
    // are missing: no "modifications" member, no feature data in the array, or feature data whose
    // arrays are empty. None of these is an error, so the exit code stays 0.
    const std::vector<Case> cases = {
        {document({modification("p", features("a", 1))}), "Updated 1 feature in the roads interactive map layer"},
        {R"({"type":"FeatureModificationList"})", "No feature modifications found"},
        {R"({"modifications":[{"type":"FeatureModification"}]})", "No features found inside modifications array"},
        {document({modification("p", "[]"), modification("q", "[]")}),
         "No features found inside any modification object"},
    };
    for (const auto& c : cases) {
        const CommandRun run = update({"--modifications", file("m.json", c.content)});
        ASSERT_EQ(run.exitCode, 0) << c.content << run.err;
        EXPECT_THAT(run.out, HasSubstr(c.text)) << c.content;
    }
    EXPECT_EQ(FeatureUpdate::formatOutputMessage(2, "l"), "Updated 2 features in the l interactive map layer");
}

TEST_F(FeatureUpdateTest, BadInputFailsTheParse) {
    // The first two put the unknown member at different depths, once beside an empty array and
    // once beside a well-formed feature. The others have an element that is no Feature, text that
    // ends inside the array, an object where the list belongs, and text that is not JSON.
    const std::vector<std::string> cases = {
        // unknown members of a modification and of its feature data
        R"({"modifications":[{"type":"FeatureModification","unknown":1,"featureData":{"features":[]}}]})",
        R"({"modifications":[{"featureData":{"type":"FeatureCollection","extra":true,"features":[{"type":"Feature"}]}}]})",
        R"({"modifications":[{"featureData":{"features":[{"type":"Point"}]}}]})",
        R"({"modifications":[{"featureData":{"features":[)",
        R"({"modifications":{"featureData":{"features":[]}}})",
        "not json",
    };
    for (const auto& c : cases) {
        const CommandRun run = update({"--modifications", file("m.json", c)});
        EXPECT_EQ(run.exitCode, 3) << c;
        EXPECT_THAT(run.err, HasSubstr("Failed to parse FeatureModificationList")) << c;
    }
    // Nothing is cleared during the loop, so this covers the six inputs together: no part of a
    // refused list may have been sent.
    EXPECT_TRUE(uploads().empty());
}

TEST_F(FeatureUpdateTest, ARefusedUploadAndABatchSizeOfZeroHaveTheirMessages) {
    const std::string m = file("m.json", document({modification("p", features("a", 3))}));
    CommandRun run = update({"--modifications", m, "--batch-size=0"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("Parameter --batch-size should be at least 1 (found 0)"));
    // Has to come before the next run, which does send a request.
    EXPECT_EQ(layer_.interactiveRequests(), 0u);

    fail_ = true;
    run = update({"--modifications", m});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("Failed to update FeatureModificationList to the interactive map layer"));

    // Calls the harness directly because `update()` cannot name another layer. fail_ is still set,
    // but the expected message is about the layer's type, not about a refused upload.
    run = harness_.run({"catalog", "layer", "feature", "update", kCatalog, "events", "--modifications", m});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("Only layer of type Interactive Map is supported"));
}

}  // namespace

}  // namespace feature_update_test
