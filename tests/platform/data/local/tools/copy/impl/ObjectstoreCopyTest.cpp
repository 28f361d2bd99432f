// The object-store steps of a copy against a real source service: the mirror with deletions, the watermark, the
// objects around the part size, filters and skipped layers, the missing state; and a failing copy in parts, which
// leaves no stored parts behind.
#include <gtest/gtest.h>

#include <chrono>

#include "CopyStepsHarness.h"
#include "base/runtime/Source.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByIdApi.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByKeyApi.h"
#include "platform/data/local/dataservice/tools/copy/impl/ConfigurationCommands.h"
#include "platform/data/local/dataservice/tools/copy/impl/ObjectstoreCommands.h"

namespace ostrel::platform::data::local::tools::copytest {
namespace {

namespace cm = client::model;
using copy::impl::ConfigurationInit;
using copy::impl::CopyObjectstoreConfig;
using copy::impl::CopyStateInit;
using copy::impl::CopyStateKeys;
using copy::impl::ObjectPartSize;
using copy::impl::ObjectstoreInit;
using copy::impl::ObjectstorePull;
using dataservice::db::objectstore::BlobByIdApi;
using dataservice::db::objectstore::BlobByKeyApi;
using Instant = std::chrono::system_clock::time_point;

// Milliseconds convert to the clock's own duration without loss, so times set here compare equal
// to whole-millisecond watermarks.
Instant at(std::int64_t millis) {
    return Instant(std::chrono::milliseconds(millis));
}

// The result is never shorter than the text, and with the default size it is just the text. Larger
// sizes are filled with a pattern that repeats every 251 bytes, so a lost, repeated or shifted
// stretch shows up unless the shift is a multiple of 251. After the 9 characters of "two parts",
// for example, the first filler byte is 9 * 31 % 251 = 28.
common::db::Bytes content(const std::string& text, std::size_t size = 0) {
    common::db::Bytes bytes(std::max(size, text.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = i < text.size() ? static_cast<std::byte>(text[i]) : static_cast<std::byte>(i * 31 % 251);
    }
    return bytes;
}

// Reads a whole layer into memory by key, so a test can compare the full mirror in one step and
// notice extra objects as well as missing ones.
std::map<std::string, common::db::Bytes> objectsOf(dataservice::db::CatalogDatabase& database,
                                                   const std::string& layer) {
    BlobByIdApi byId(database);
    // The key API works through the id API, so byId is declared first and outlives it.
    BlobByKeyApi byKey(database, byId);
    std::map<std::string, common::db::Bytes> objects;
    // Tests count on nested keys such as dir/b being listed along with the top-level ones.
    for (const auto& meta : byKey.list(layer, "", true, std::nullopt, std::nullopt).first) {
        const auto& key = dbmodel::ObjectMetadata::key(meta);
        auto source = byKey.get(layer, key);
        // Reading the source to its end joins the content of an object stored in several parts.
        objects[key] = base::runtime::readAll(*source);
    }
    return objects;
}

struct ObjectstoreCopyTest : CopyStepsFixture {
    // Putting an existing key replaces its object. The modification time is passed in rather than
    // taken from the clock, since the watermark checks depend on exact values.
    void putSource(const std::string& key, const common::db::Bytes& bytes, std::int64_t lastModified) {
        auto database = sourceDatabase();
        BlobByIdApi byId(*database);
        BlobByKeyApi(*database, byId).put("objectstore", key, bytes, "text/plain", std::nullopt, at(lastModified));
        database->close();
    }
    void removeSource(const std::string& key) {
        auto database = sourceDatabase();
        BlobByIdApi byId(*database);
        BlobByKeyApi(*database, byId).remove("objectstore", key);
        database->close();
    }
    std::map<std::string, common::db::Bytes> target() {
        return onTarget([](dataservice::db::CatalogDatabase& database) { return objectsOf(database, "objectstore"); });
    }
    std::optional<CopyObjectstoreConfig> state() { return onTarget(copy::impl::readSection<CopyObjectstoreConfig>); }
    // The init steps have to run before the pull, which fails when its stored state is missing.
    Steps createSteps() { return steps<CopyStateInit, ConfigurationInit, ObjectstoreInit, ObjectstorePull>(); }
    // Each call builds a new command with only the pull step, so the watermark must come from the
    // target database.
    void pull() { updateWith(steps<ObjectstorePull>())->execute(); }
};

TEST_F(ObjectstoreCopyTest, MirrorsTheLayerAndMovesTheWatermark) {
    putSource("a", content("first a"), 1000);
    putSource("dir/b", content("first b"), 2000);
    createWith(createSteps())->execute();
    EXPECT_EQ(target(),
              (std::map<std::string, common::db::Bytes>{{"a", content("first a")}, {"dir/b", content("first b")}}));
    // The watermark is the newest modification time in the layer, the larger of 1000 and 2000.
    EXPECT_EQ(state(), (CopyObjectstoreConfig{{{"objectstore", 2000}}}));

    // Unchanged source: nothing copied or deleted, same watermark.
    pull();
    EXPECT_EQ(target().size(), 2u);
    EXPECT_EQ(state(), (CopyObjectstoreConfig{{{"objectstore", 2000}}}));

    // Three changes meet in one pull. The removed key "a" must go from the copy, dir/b at 3000 is
    // above the watermark of 2000 and is replaced, and "old" at 1500 is below it and stays out
    // although the copy lacks it.
    removeSource("a");
    putSource("dir/b", content("second b"), 3000);
    putSource("old", content("older than the watermark"), 1500);
    pull();
    EXPECT_EQ(target(), (std::map<std::string, common::db::Bytes>{{"dir/b", content("second b")}}));
    // Only the copied object at 3000 moves the watermark; the deletion does not affect it.
    EXPECT_EQ(state(), (CopyObjectstoreConfig{{{"objectstore", 3000}}}));
}

// An object whose time equals the watermark may or may not have been seen by the last pull, so its
// presence in the copy decides.
TEST_F(ObjectstoreCopyTest, AnObjectAtTheWatermarkIsCopiedOnlyWhenMissing) {
    putSource("a", content("a"), 1000);
    putSource("b", content("b"), 1000);
    createWith(createSteps())->execute();
    {
        auto database = targetDatabase();
        BlobByIdApi byId(*database);
        BlobByKeyApi(*database, byId).remove("objectstore", "b");
        // The changed content marks the local object: had the pull copied "a" again, the source
        // text would replace it. Its time stays at 1000, so nothing else tells it from the source
        // object.
        BlobByKeyApi(*database, byId).put("objectstore", "a", content("local a"), "text/plain", std::nullopt, at(1000));
        database->close();
    }
    pull();
    EXPECT_EQ(target(), (std::map<std::string, common::db::Bytes>{{"a", content("local a")}, {"b", content("b")}}));
}

// The first object is exactly one part long and the second one byte longer, so its last part holds
// a single byte. Any slip in the comparison with the part size or in the last range would lose or
// repeat bytes.
TEST_F(ObjectstoreCopyTest, ObjectsAroundThePartSizeArriveWhole) {
    const auto whole = content("one write", static_cast<std::size_t>(ObjectPartSize));
    const auto parts = content("two parts", static_cast<std::size_t>(ObjectPartSize) + 1);
    putSource("whole", whole, 1000);
    putSource("parts", parts, 1000);
    createWith(createSteps())->execute();
    const auto objects = target();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_TRUE(objects.at("whole") == whole);
    EXPECT_TRUE(objects.at("parts") == parts);
    auto database = targetDatabase();
    BlobByIdApi byId(*database);
    // The stored size has to be that of the whole object, not of the part written last.
    EXPECT_EQ(BlobByKeyApi(*database, byId).getMetadata("objectstore", "parts").size, ObjectPartSize + 1);
    database->close();
}

TEST_F(ObjectstoreCopyTest, FilterNarrowsCopyAndDeletion) {
    putSource("a", content("a"), 1000);
    putSource("b", content("b"), 1000);
    auto create = createWith(createSteps());
    // The filter lists the keys to keep, so "b" never reaches the copy although it has the same
    // time as "a".
    create->withFilters({{"objectstore", copy::ListFilter::of({"a"})}});
    create->execute();
    EXPECT_EQ(target(), (std::map<std::string, common::db::Bytes>{{"a", content("a")}}));
}

TEST_F(ObjectstoreCopyTest, ExcludedLayerIsSkippedAndGetsZero) {
    putSource("a", content("a"), 1000);
    auto create = createWith(createSteps());
    create->withExcludedLayers({"objectstore"});
    create->execute();
    EXPECT_TRUE(target().empty());
    // A skipped object-store layer is recorded with watermark 0, while a skipped index layer gets
    // no entry. Nothing was copied, so the object's time of 1000 must not appear here.
    EXPECT_EQ(state(), (CopyObjectstoreConfig{{{"objectstore", 0}}}));
    const auto lines = create->lines->lines();
    EXPECT_NE(
        std::find(
            lines.begin(), lines.end(),
            "info:" + dataservice::tools::utils::AnsiColorString("objectstore: skipped").yellow().bold().toString()),
        lines.end())
        << ::testing::PrintToString(lines);
}

// Runs the complete create and update commands instead of chosen steps, to show that the other
// steps leave the object-store result intact. The watermark follows the new object from 1000 to
// 2000.
TEST_F(ObjectstoreCopyTest, FullCreateAndUpdateKeepTheMirror) {
    putSource("a", content("a"), 1000);
    auto command = create();
    command->withExcludedLayers({"stream"});  // a stream pull without a time window waits for messages without end
    command->execute();
    EXPECT_EQ(target(), (std::map<std::string, common::db::Bytes>{{"a", content("a")}}));
    putSource("b", content("b"), 2000);
    update()->execute();
    EXPECT_EQ(target(), (std::map<std::string, common::db::Bytes>{{"a", content("a")}, {"b", content("b")}}));
    EXPECT_EQ(state(), (CopyObjectstoreConfig{{{"objectstore", 2000}}}));
}

TEST_F(ObjectstoreCopyTest, PullWithoutStateFails) {
    createWith(steps<CopyStateInit, ConfigurationInit, ObjectstoreInit>())->execute();
    // The init step alone stores an empty state, which is different from having none: the pull
    // below fails only once the property is removed.
    EXPECT_EQ(state(), CopyObjectstoreConfig{});
    removeProperty(CopyStateKeys::Objectstore);
    auto update = updateWith(steps<ObjectstorePull>());
    EXPECT_EQ(failureOf(*update), "Database file " + update->path() + " has not been initialized.");
}

// A source whose one object is larger than a part and breaks after its first part.
class BreakingObjectEngine final : public client::engine::ReadEngine {
public:
    using Future = base::runtime::Future<client::engine::Bytes>;
    // The methods that the copy should not need throw logic_error. The test catches only
    // runtime_error, so a call to one of them fails the test instead of passing for the expected
    // break.
    Future getDataAsBytes(const client::engine::StoredPartition&, const cm::ByteRange&, client::engine::DecoderPtr,
                          std::optional<bool>) override {
        throw std::logic_error("unused");
    }
    base::runtime::Future<client::engine::ByteSource> getDataAsSource(const client::engine::StoredPartition&,
                                                                      const cm::ByteRange&, client::engine::DecoderPtr,
                                                                      std::optional<bool>) override {
        throw std::logic_error("unused");
    }
    base::runtime::Future<client::engine::ByteSource> getObjectDataAsSource2(const std::string&, const std::string&,
                                                                             bool, const cm::ByteRange&) override {
        struct Breaking final : base::runtime::Source {
            // The counter belongs to the source object, so each request for data starts again from
            // its first chunk.
            int given = 0;
            std::optional<base::runtime::Chunk> next() override {
                if (given++ < 10)
                    return base::runtime::Chunk(static_cast<std::size_t>(ObjectPartSize / 10), std::byte{1});
                throw std::runtime_error("connection reset");
            }
        };
        // The future is already complete; the failure appears only later, while the chunks are
        // being read.
        return base::runtime::Future<client::engine::ByteSource>::ready(std::make_shared<Breaking>());
    }
    Future getObjectDataAsBytes2(const std::string&, const std::string&, bool, const cm::ByteRange&) override {
        throw std::logic_error("unused");
    }
    base::runtime::Future<cm::ObjectMetadata> getObjectMetadata(const std::string&, const std::string&) override {
        cm::ObjectMetadata metadata;
        // Three times the part size is above what goes into a single write, so the copy has to
        // take the path that stores parts.
        metadata.size = 3 * ObjectPartSize;
        return base::runtime::Future<cm::ObjectMetadata>::ready(metadata);
    }
    client::engine::ObjectListSource listObjects(const std::string&, const std::optional<std::string>&, bool,
                                                 std::optional<std::int32_t>) override {
        throw std::logic_error("unused");
    }
    std::shared_ptr<client::engine::FeaturePageSource> exportIMLFeatures(const std::string&,
                                                                         std::optional<std::int32_t>) override {
        throw std::logic_error("unused");
    }

protected:
    base::runtime::Executor& executionContext() override { return base::runtime::InlineExecutor::instance(); }
};

// Parts are written before the object is complete, so a break halfway must remove those already
// stored. The setup leaves out the pull, which keeps the target without objects or parts
// beforehand.
TEST_F(ObjectstoreCopyTest, FailedCopyInPartsLeavesNoStoredParts) {
    createWith(steps<CopyStateInit, ConfigurationInit, ObjectstoreInit>())->execute();
    auto database = targetDatabase();
    BlobByIdApi byId(*database);
    BlobByKeyApi byKey(*database, byId);
    BreakingObjectEngine engine;
    cm::ObjectStoreListItem entry;
    entry.name = "big";
    try {
        // Called directly for one object, so no layer listing or state is involved and the failure
        // reaches the test as thrown.
        ObjectstorePull::copyObject(engine, byKey, "objectstore", entry);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        // The caller must see the original error; the removal of parts must not replace it with
        // one of its own.
        EXPECT_STREQ(e.what(), "connection reset");
    }
    EXPECT_FALSE(byKey.getOptionMetadata("objectstore", "big"));
    // The parts are counted in the table itself, because a part left behind by an unfinished
    // object has no key under which the API would show it.
    const auto parts = database->run<std::int64_t>([](common::db::Connection& connection) {
        std::int64_t count = 0;
        connection.query("SELECT COUNT(*) FROM \"DURABLE_VOLUME_PART\"", {},
                         [&](SQLite::Statement& row) { count = row.getColumn(0).getInt64(); });
        return count;
    });
    EXPECT_EQ(parts, 0);
    database->close();
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
