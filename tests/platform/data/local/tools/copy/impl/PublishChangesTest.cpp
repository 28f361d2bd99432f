/*
 * Checks how publishChanges walks the layers, decides on downloads, groups what it stores and
 * passes failures on. A test sets up a TestContext and an adapter, supplies a function that
 * answers with the changes of a layer, runs the call, and then reads what the adapter, the console
 * and the bars recorded. Results are read without a lock, which relies on publishChanges returning
 * only after its work on other threads is done. Where several groups are stored, their sizes are
 * compared as multisets, so the order of the store calls does not matter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/tools/copy/impl/MetadataPublicationUtils.h"
#include "platform/data/local/tools/copy/impl/PublishChangesSupport.h"

namespace {

using namespace publish_test;
using impl::LocalPartition;

// Keeps what the engine hands over; blobs named in `present` exist locally.
class RecordingAdapter final : public impl::MetadataPublicationAdapter {
public:
    std::set<std::string> present;
    // Chooses the adapter's answer to a failed download: false accepts it and lets the partition
    // go on, true throws the error back into the engine.
    bool rethrow = false;
    std::vector<std::vector<impl::BlobTriple>> blobGroups;
    std::vector<std::vector<LocalPartition>> rowGroups;
    std::vector<std::string> errors;

    // Presence is decided by the handle alone; the layer is ignored.
    bool blobExists(const std::string&, const std::string& dataHandle) override {
        std::lock_guard lock(mutex_);
        return present.count(dataHandle) > 0;
    }
    // The partition id is noted before the rethrow, so a test sees the error in both modes. The
    // inner block releases the mutex before the exception leaves.
    void onGetBlobError(const model::ReferencePartition& partition, std::exception_ptr error) override {
        {
            std::lock_guard lock(mutex_);
            errors.push_back(partition.partition);
        }
        if (rethrow) std::rethrow_exception(error);
    }
    // One entry per call, kept as handed over, so a test can check how the engine cut its groups
    // and not just what they hold.
    void putBlobs(const std::vector<impl::BlobTriple>& blobs) override {
        std::lock_guard lock(mutex_);
        blobGroups.push_back(blobs);
    }
    void updatePublication(const std::vector<LocalPartition>& partitions) override {
        std::lock_guard lock(mutex_);
        rowGroups.push_back(partitions);
    }

    // Joins the groups in the order in which they were stored. It takes no lock, so call it after
    // publishChanges has returned.
    std::vector<LocalPartition> rows() const {
        std::vector<LocalPartition> all;
        for (const auto& g : rowGroups) all.insert(all.end(), g.begin(), g.end());
        return all;
    }
    // Counts how often each handle was stored, over all groups: a handle stored twice gives 2,
    // which shows a repeated store that a set of handles would hide.
    std::map<std::string, std::size_t> blobsByHandle() const {
        std::map<std::string, std::size_t> all;
        for (const auto& g : blobGroups)
            for (const auto& [layer, handle, bytes] : g) all[handle] += 1;
        return all;
    }

private:
    std::mutex mutex_;
};

// A layer missing from the map answers NoChanges, while a layer mapped to an empty list answers
// SomeChanges without elements; the engine treats the two differently. Each request gets a new
// source over a copy of the list, so asking twice starts again at the first partition.
impl::ChangesFunction someChanges(std::map<std::string, std::vector<model::ReferencePartition>> byLayer,
                                  std::optional<std::int64_t> estimate = std::nullopt) {
    auto shared = std::make_shared<std::map<std::string, std::vector<model::ReferencePartition>>>(std::move(byLayer));
    return [shared, estimate](const std::string& layer) -> impl::Changes {
        auto found = shared->find(layer);
        if (found == shared->end()) return impl::NoChanges{};
        return impl::SomeChanges{listOf(found->second), estimate};
    };
}

// ANSI escape sequences from which the expected coloured texts are built. The expectations need
// them in the order reset, colour, bold, text, reset.
const std::string Reset = "\x1b[0m";
const std::string Bold = "\x1b[1m";
const std::string Yellow = "\x1b[33m";

// The longest id, abc, has 3 characters, and one more for the colon gives 4. "a:" is then padded
// with two spaces, "abc:" fits exactly, and the 7 characters of "abcdef:" exceed the width and
// stay whole.
TEST(PublishChangesTest, LabelsShareTheWidthOfTheLongestIdPlusOne) {
    EXPECT_EQ(impl::labelWidth({"a", "abc"}), 4u);
    EXPECT_EQ(impl::layerLabel("a", 4), "a:  ");
    EXPECT_EQ(impl::layerLabel("abc", 4), "abc:");
    EXPECT_EQ(impl::layerLabel("abcdef", 4), "abcdef:");  // never cut
}

TEST(PublishChangesTest, SkippedAndUnchangedLayersPrintOneLineAndOpenNoBar) {
    TestContext context;
    RecordingAdapter adapter;
    std::vector<std::string> asked;
    // Layer a is both listed and skipped. It must not reach this function, because asking for
    // changes could be costly work for a layer that is left out.
    impl::publishChanges(context, {"a", "abc"}, {"a"}, adapter, [&](const std::string& layer) -> impl::Changes {
        asked.push_back(layer);
        return impl::NoChanges{};
    });
    EXPECT_EQ(asked, std::vector<std::string>{"abc"});
    // The skipped layer a still counts as a column entry: its label is padded to the width of
    // "abc:", 4, and one space separates it from the word, hence three spaces after "a:".
    EXPECT_EQ(context.lines.lines(), (std::vector<std::string>{"info:" + Reset + Yellow + Bold + "a:   skipped" + Reset,
                                                               "info:abc: no changes"}));
    EXPECT_TRUE(context.bars.empty());
    EXPECT_TRUE(adapter.rowGroups.empty());
}

TEST(PublishChangesTest, EmptyChangesOpenAndCloseTheBarAndStoreNothing) {
    TestContext context;
    RecordingAdapter adapter;
    // The estimate of 7 has no elements behind it. It must still arrive as the maximum of the bar,
    // while the count stays 0.
    impl::publishChanges(context, {"v"}, {}, adapter, someChanges({{"v", {}}}, 7));
    ASSERT_EQ(context.bars.size(), 1u);
    EXPECT_EQ(context.bars[0].label, Reset + Bold + "v:" + Reset);
    EXPECT_EQ(context.bars[0].max, 7);
    EXPECT_EQ(context.bars[0].count, 0);
    EXPECT_TRUE(context.bars[0].closed);
    EXPECT_TRUE(adapter.rowGroups.empty());
    EXPECT_TRUE(adapter.blobGroups.empty());
}

// Which partitions are downloaded, by size, handle sharing and local presence.
TEST(PublishChangesTest, DownloadDecisionTable) {
    struct Case {
        std::string name;
        std::vector<model::ReferencePartition> partitions;
        std::set<std::string> present;
        int downloads;
        std::map<std::string, std::size_t> stored;  // blobs handed to putBlobs, by handle
    };
    // Sizes 1024 and 1025 lie on the two sides of the line between small and large in the case
    // names. A shared handle that is small or has no size is fetched once for both partitions; a
    // large one that is absent is fetched for each, so H is stored twice. A handle present locally
    // is not fetched at all.
    const std::vector<Case> cases = {
        {"deleted partition", {partition("v", "p1", "", std::nullopt)}, {}, 0, {}},
        {"small shared handle: one download",
         {partition("v", "p1", "h", 10), partition("v", "p2", "h", 10)},
         {},
         1,
         {{"h", 1}}},
        {"no size, shared handle: one download",
         {partition("v", "p1", "h", std::nullopt), partition("v", "p2", "h", std::nullopt)},
         {},
         1,
         {{"h", 1}}},
        {"small handle present locally", {partition("v", "p1", "h", 1024)}, {"h"}, 0, {}},
        {"large present locally", {partition("v", "p1", "H", 1025), partition("v", "p2", "H", 1025)}, {"H"}, 0, {}},
        {"large shared absent: both downloaded",
         {partition("v", "p1", "H", 1025), partition("v", "p2", "H", 1025)},
         {},
         2,
         {{"H", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new context and adapter for each case, so download counts and stored groups do not
        // carry over.
        TestContext context;
        context.engine.payloads = {{"h", bytesOf(10)}, {"H", bytesOf(1025)}};
        RecordingAdapter adapter;
        adapter.present = c.present;
        impl::publishChanges(context, {"v"}, {}, adapter, someChanges({{"v", c.partitions}}));
        EXPECT_EQ(context.engine.downloads.load(), c.downloads);
        EXPECT_EQ(adapter.blobsByHandle(), c.stored);
        const auto rows = adapter.rows();
        // Each partition gets its row, whether its payload was downloaded, found locally or, for a
        // deleted partition, does not exist.
        ASSERT_EQ(rows.size(), c.partitions.size());
        for (const auto& row : rows) {
            // Within a case the partitions either all have a handle or all lack one, so the first
            // speaks for the rest.
            EXPECT_EQ(row.handle().has_value(), !c.partitions[0].dataHandle.empty());
            EXPECT_FALSE(row.timestamp().has_value());
        }
        EXPECT_EQ(context.bars.at(0).count, static_cast<std::int64_t>(c.partitions.size()));
    }
}

TEST(PublishChangesTest, SharedConversionCopiesTheMetadataFields) {
    // The values differ from one another and from the helper's defaults, such as version 4 instead
    // of 1 and sizes 12 and 8, so that swapped or forgotten fields break the comparison. The
    // timestamp 99 must not show up in the row.
    auto p = partition("v", "p1", "h", 12, 4);
    p.crc = "crc";
    p.compressedDataSize = 8;
    p.timestamp = 99;
    const auto row = impl::MetadataPublicationAdapter::sharedConversion(p);
    EXPECT_EQ(row, LocalPartition("v", "p1", 4, "h", "0123abcd", "crc", 12, 8, std::nullopt));
    // An empty handle text becomes a missing handle, not an empty one.
    EXPECT_EQ(impl::MetadataPublicationAdapter::sharedConversion(partition("v", "p2", "", std::nullopt)).handle(),
              std::nullopt);
}

TEST(PublishChangesTest, GroupsCloseAtTheCountLimit) {
    TestContext context;
    RecordingAdapter adapter;
    std::vector<model::ReferencePartition> partitions;
    // Deleted partitions bring no payload bytes, so only the number of rows can close a group:
    // 10001 rows give one full group of 10000 and a last one of 1.
    for (int i = 0; i < 10001; ++i) partitions.push_back(partition("v", "p" + std::to_string(i), "", std::nullopt));
    impl::publishChanges(context, {"v"}, {}, adapter, someChanges({{"v", partitions}}));
    std::multiset<std::size_t> sizes;
    for (const auto& g : adapter.rowGroups) sizes.insert(g.size());
    EXPECT_EQ(sizes, (std::multiset<std::size_t>{10000, 1}));
    EXPECT_EQ(context.bars.at(0).count, 10001);
}

TEST(PublishChangesTest, APayloadReachingTheByteLimitClosesItsGroup) {
    TestContext context;
    // With several downloads in flight, a could finish before big: 1100 + 2000 bytes would then
    // close a group of two and leave b with the deleted partition, sizes 2 and 2.
    context.settings.parallelDownloads = 1;  // completion order equals source order
    // The payload that reaches the limit still belongs to the group it closes. big brings 2000 and
    // closes at once; a brings 1100 and stays open; b raises that to 2200 and closes the pair.
    context.settings.publishBatchSizeBytes = 2000;
    context.engine.payloads = {{"big", bytesOf(2000)}, {"a", bytesOf(1100)}, {"b", bytesOf(1100)}};
    RecordingAdapter adapter;
    impl::publishChanges(context, {"v"}, {}, adapter,
                         someChanges({{"v",
                                       {partition("v", "p1", "big", 2000), partition("v", "p2", "a", 1100),
                                        partition("v", "p3", "b", 1100), partition("v", "p4", "", std::nullopt)}}}));
    std::multiset<std::size_t> sizes;
    for (const auto& g : adapter.rowGroups) sizes.insert(g.size());
    // [big] alone, [a, b] closed by b, [deleted] at the end.
    EXPECT_EQ(sizes, (std::multiset<std::size_t>{1, 2, 1}));
}

TEST(PublishChangesTest, ADownloadFailureThatTheAdapterAcceptsKeepsThePartition) {
    TestContext context;
    context.engine.payloads = {{"ok", bytesOf(10)}};
    context.engine.failing = {{"gone", "Not Found"}};
    RecordingAdapter adapter;
    impl::publishChanges(context, {"v"}, {}, adapter,
                         someChanges({{"v", {partition("v", "p1", "ok", 10), partition("v", "p2", "gone", 10)}}}));
    EXPECT_EQ(adapter.errors, std::vector<std::string>{"p2"});
    // The row of p2 is stored although its payload is missing; only the blob is left out, and the
    // bar still advances for it.
    EXPECT_EQ(adapter.rows().size(), 2u);
    EXPECT_EQ(adapter.blobsByHandle(), (std::map<std::string, std::size_t>{{"ok", 1}}));
    EXPECT_EQ(context.bars.at(0).count, 2);
}

TEST(PublishChangesTest, ARethrownDownloadFailureEndsTheCallAndLaterLayers) {
    TestContext context;
    context.engine.failing = {{"gone", "boom"}};
    RecordingAdapter adapter;
    adapter.rethrow = true;
    std::vector<std::string> asked;
    // Layer b holds a partition that could be published without a download, so its absence from
    // the requests can only come from the failure in layer a.
    auto changes = someChanges({{"a", {partition("a", "p1", "gone", 10)}}, {"b", {partition("b", "p1", "", {})}}});
    try {
        impl::publishChanges(context, {"a", "b"}, {}, adapter, [&](const std::string& layer) {
            asked.push_back(layer);
            return changes(layer);
        });
        // Reached when the call returns normally, which would mean that the failure was swallowed.
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        // The text is that of the failed download, so the caller receives the adapter's rethrown
        // error itself and not a general one in its place.
        EXPECT_STREQ(error.what(), "boom");
    }
    EXPECT_EQ(asked, std::vector<std::string>{"a"});
    ASSERT_EQ(context.bars.size(), 1u);
    // The bar is closed on the exception path as well, so the failure passed through the progress
    // bar body.
    EXPECT_TRUE(context.bars[0].closed);
}

TEST(PublishChangesTest, FailuresOfTheSourceOrOfAStoreWriteLeaveTheCall) {
    struct Case {
        std::string name;
        bool failSource;
        bool failStore;
    };
    for (const auto& c : std::vector<Case>{{"source", true, false}, {"store", false, true}}) {
        SCOPED_TRACE(c.name);
        TestContext context;
        // Accepts blobs and fails only when rows are written, and only if asked to, so each case
        // has a single cause of failure.
        struct FailingStore final : impl::MetadataPublicationAdapter {
            bool fail = false;
            bool blobExists(const std::string&, const std::string&) override { return false; }
            void onGetBlobError(const model::ReferencePartition&, std::exception_ptr e) override {
                std::rethrow_exception(e);
            }
            void putBlobs(const std::vector<impl::BlobTriple>&) override {}
            void updatePublication(const std::vector<LocalPartition>&) override {
                if (fail) throw std::runtime_error("store failed");
            }
        } adapter;
        adapter.fail = c.failStore;
        auto sent = std::make_shared<int>(0);
        // A local copy, so that the source function can hold the value itself and does not refer
        // to the loop's case.
        const bool failSource = c.failSource;
        auto changes = [&](const std::string&) -> impl::Changes {
            return impl::SomeChanges{impl::elementSource<model::ReferencePartition>(
                                         [sent, failSource]() -> std::optional<model::ReferencePartition> {
                                             // Three deleted partitions, p0 to p2, come first; the
                                             // fourth pull either throws or ends the list. In the
                                             // store case the list ends normally and the write of
                                             // these rows fails.
                                             if (*sent == 3) {
                                                 if (failSource) throw std::runtime_error("listing failed");
                                                 return std::nullopt;
                                             }
                                             return partition("v", "p" + std::to_string((*sent)++), "", {});
                                         }),
                                     std::nullopt};
        };
        EXPECT_THROW(impl::publishChanges(context, {"v"}, {}, adapter, changes), std::runtime_error);
        EXPECT_TRUE(context.bars.at(0).closed);
    }
}

TEST(PublishChangesTest, AFailingChangesFunctionOpensNoBar) {
    TestContext context;
    RecordingAdapter adapter;
    // The bar may be opened only after the changes of the layer are known; a throw before that
    // must leave no bar record behind.
    EXPECT_THROW(impl::publishChanges(context, {"v"}, {}, adapter,
                                      [](const std::string&) -> impl::Changes { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_TRUE(context.bars.empty());
}

}  // namespace
