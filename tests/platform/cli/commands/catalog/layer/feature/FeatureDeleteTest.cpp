// "catalog layer feature delete": the ids sent, the deleted ids named in the result, and its failures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "FeatureFakeLayer.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureDelete.h"
#include "support/CommandHarness.h"

namespace feature_delete_test {

namespace {

using namespace ostrel::platform::cli;
using commands::catalog::layer::feature::FeatureDelete;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using qev::test::feature::FeatureFakeLayer;
using qev::test::feature::kCatalog;
using qev::test::feature::kLayerPath;
using qev::test::feature::queryValues;
using ::testing::HasSubstr;

// Runs the delete command in-process against a fake platform and checks its exit code, its output
// and the query it sends. Each test sets the canned reply through answer_ and status_, then calls
// remove(), which builds the command line and runs it. The DELETE handler reads those two fields
// when a request arrives and records the query string, so they must be set before the run.
void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
}

class FeatureDeleteTest : public ::testing::Test {
protected:
    // layer_ is built from harness_.platform(), so harness_ has to stay declared before it.
    FeatureDeleteTest() : harness_(families), layer_(harness_.platform()) {
        harness_.platform().on("DELETE", kLayerPath + "/features", [this](const support::RecordedRequest& r) {
            std::lock_guard lock(mutex_);
            queries_.push_back(r.query);
            // Any status but 200 replaces answer_ with a fixed error body.
            if (status_ != 200) return support::Reply::json(R"({"title":"Failed"})", status_);
            return support::Reply::json(answer_);
        });
    }

    // The extra arguments go after the catalog and layer, so an empty list leaves out --ids
    // altogether.
    CommandRun remove(std::vector<std::string> extra, const std::string& layer = "roads") {
        std::vector<std::string> args{"catalog", "layer", "feature", "delete", kCatalog, layer};
        args.insert(args.end(), extra.begin(), extra.end());
        return harness_.run(args);
    }

    CommandHarness harness_;
    FeatureFakeLayer layer_;
    std::mutex mutex_;
    std::vector<std::string> queries_;
    std::string answer_ = R"({"type":"FeatureCollection","features":[]})";
    int status_ = 200;
};

TEST_F(FeatureDeleteTest, TheDeletedIdsAreNamed) {
    answer_ = R"({"type":"FeatureCollection","features":[],"deleted":["a","b"]})";
    // Three ids are sent but the reply lists only a and b, so the message must come from the
    // reply's "deleted" array, not from the arguments.
    const CommandRun run = remove({"--ids", "a", "b", "zz"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Features [a, b] have been successfully deleted"));
    std::lock_guard lock(mutex_);
    ASSERT_EQ(queries_.size(), 1u);
    EXPECT_EQ(queryValues(queries_[0], "id"), (std::vector<std::string>{"a", "b", "zz"}));
}

TEST_F(FeatureDeleteTest, NoDeletedIdIsReportedAsNoneFound) {
    // A missing "deleted" array and an empty one must read the same, and both still exit with 0.
    for (const std::string answer : {R"({"type":"FeatureCollection","features":[]})",
                                     R"({"type":"FeatureCollection","features":[],"deleted":[]})"}) {
        answer_ = answer;
        const CommandRun run = remove({"--ids=x"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr("No features found for given IDs")) << answer;
    }
    EXPECT_EQ(FeatureDelete::formatResult({"only"}), "Features [only] have been successfully deleted");
}

TEST_F(FeatureDeleteTest, AFailedDeletionAndMissingIdsHaveTheirMessages) {
    status_ = 400;
    CommandRun run = remove({"--ids", "a"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("Failed to delete features from the interactive map layer"));
    // status_ is still 400 here, so exit code 1 instead of 3 tells missing ids apart from a failed
    // request.
    run = remove({});
    EXPECT_EQ(run.exitCode, 1);
}

TEST_F(FeatureDeleteTest, TheCommandItselfChecksNoLayerType) {
    const CommandRun run = remove({"--ids", "a"}, "events");
    // Only the absence of the layer type message is asserted; the exit code is left open.
    EXPECT_THAT(run.err, ::testing::Not(HasSubstr("Only layer of type Interactive Map is supported")));
}

}  // namespace

}  // namespace feature_delete_test
