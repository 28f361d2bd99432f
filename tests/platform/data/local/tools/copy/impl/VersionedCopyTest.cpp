#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/data/local/dataservice/tools/copy/impl/VersionedCopy.h"
#include "platform/data/local/tools/copy/impl/CopySourceData.h"

namespace ostrel::platform::data::local::tools::copytest {
namespace {

using copy::impl::checkVersionedState;
using copy::impl::CopyVersionedConfig;
using copy::impl::readSection;
using copy::impl::writeSection;

const char* VersionedKey = "ostrel.platform.local-dataservice.copy.versioned";

struct VersionedCopyTest : NoStreamCopyFixture {
    // Versions 0 to 2 of the source: p1 written in 0 and never again, p2 rewritten in 2, p3 deleted in 2, a large
    // payload in 1.
    void threeVersions() {
        auto source = sourceDatabase();
        publishSourceVersion(*source, {{"versioned", "p1", payload("one")},
                                       {"versioned", "p2", payload("two")},
                                       {"versioned", "p3", payload("three")}});
        publishSourceVersion(*source, {{"versioned", "big", payload("big", 5000)}});
        publishSourceVersion(*source, {{"versioned", "p2", payload("two again")}, {"versioned", "p3", std::nullopt}});
    }
};

TEST_F(VersionedCopyTest, AFirstCopyTakesTheLatestVersionWhole) {
    threeVersions();
    create()->execute();
    auto target = targetDatabase();
    EXPECT_EQ(readSection<CopyVersionedConfig>(*target), (CopyVersionedConfig{2, 2}));
    EXPECT_EQ(ds::metadata::MetadataApi(*target).listVersions(std::nullopt, std::nullopt).size(), 1u);
    const auto stored = storedPartitions(*target, "versioned");
    // Partitions last written before the minimum version carry the minimum version.
    EXPECT_EQ(stored,
              (std::map<std::string, StoredPartition>{
                  {"big", {2, payload("big", 5000)}}, {"p1", {2, payload("one")}}, {"p2", {2, payload("two again")}}}));
}

TEST_F(VersionedCopyTest, AnUpdateCopiesEachNewVersionWithOnlyItsChanges) {
    threeVersions();
    create()->execute();
    auto source = sourceDatabase();
    publishSourceVersion(*source, {{"versioned", "p1", payload("one, 3")}});
    publishSourceVersion(*source, {{"versioned", "p4", payload("four")}, {"versioned", "big", std::nullopt}});
    update()->execute();

    auto target = targetDatabase();
    EXPECT_EQ(readSection<CopyVersionedConfig>(*target), (CopyVersionedConfig{2, 4}));
    const auto history = versionHistory(*target, {"versioned"});
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history.at(3), (std::map<std::string, std::string>{{"versioned/p1", "one3-6"}}));
    EXPECT_EQ(history.at(4),
              (std::map<std::string, std::string>{{"versioned/big", "deleted"}, {"versioned/p4", "four-4"}}));
    EXPECT_EQ(storedPartitions(*target, "versioned"),
              (std::map<std::string, StoredPartition>{
                  {"p1", {3, payload("one, 3")}}, {"p2", {2, payload("two again")}}, {"p4", {4, payload("four")}}}));

    // Nothing new: the up-to-date line, nothing stored.
    update()->execute();
    EXPECT_EQ(versionHistory(*targetDatabase(), {"versioned"}).size(), 3u);
}

TEST_F(VersionedCopyTest, AnExcludedLayerIsNotCopiedWhileItsVersionsAre) {
    auto source = sourceDatabase();
    publishSourceVersion(*source, {{"versioned", "p1", payload("one")}, {"tiled", "23618402", payload("tile")}});
    auto command = create();
    command->withExcludedLayers({"tiled"});
    command->execute();
    publishSourceVersion(*source, {{"tiled", "23618403", payload("tile 2")}});
    update()->execute();
    auto target = targetDatabase();
    EXPECT_EQ(readSection<CopyVersionedConfig>(*target), (CopyVersionedConfig{0, 1}));
    EXPECT_TRUE(storedPartitions(*target, "tiled").empty());
    EXPECT_EQ(storedPartitions(*target, "versioned"),
              (std::map<std::string, StoredPartition>{{"p1", {0, payload("one")}}}));
}

TEST_F(VersionedCopyTest, AListFilterCopiesOnlyItsPartitions) {
    threeVersions();
    auto command = create();
    command->withFilters({{"versioned", copy::ListFilter::of({"p1", "big", "missing"})}});
    command->execute();
    auto source = sourceDatabase();
    publishSourceVersion(*source, {{"versioned", "p1", payload("one, 3")}, {"versioned", "p2", payload("two, 3")}});
    update()->execute();
    EXPECT_EQ(
        storedPartitions(*targetDatabase(), "versioned"),
        (std::map<std::string, StoredPartition>{{"big", {2, payload("big", 5000)}}, {"p1", {3, payload("one, 3")}}}));
}

TEST_F(VersionedCopyTest, VersionChecksOfInitAndPull) {
    threeVersions();
    struct Case {
        std::string name;
        std::optional<std::int64_t> minimumVersion;
        std::optional<std::int64_t> toVersion;
        std::string message;
    };
    const std::string zri = "zri:local:data:::source";
    const std::vector<Case> cases = {
        {"M1", -1, std::nullopt,
         "requirement failed: Invalid minimumVersion [-1]. Must be greater than or equal to the source catalog's "
         "minimum version, but [" +
             zri + "] has minimum version [0]."},
        {"M2", 3, std::nullopt,
         "requirement failed: Invalid minimumVersion [3]. Must be less than or equal to the source catalog's latest "
         "version, but [" +
             zri + "] has latest version [2]."},
        {"M4", 1, 0, "requirement failed: toVersion [0] cannot be less than fromVersion [1]"},
        {"M5", 1, 3,
         "requirement failed: toVersion [3] cannot be greater than the latest version [2] of catalog [" + zri + "]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto command = create();
        if (c.minimumVersion) command->setMinimumVersion(*c.minimumVersion);
        if (c.toVersion) command->withToVersion(*c.toVersion);
        EXPECT_EQ(failureOf([&] { command->execute(); }), c.message);
        std::filesystem::remove(targetFile());
    }
}

TEST_F(VersionedCopyTest, AMinimumAndATargetVersionBoundTheCopy) {
    threeVersions();
    auto command = create();
    command->setMinimumVersion(0);
    command->withToVersion(1);
    command->execute();
    auto target = targetDatabase();
    EXPECT_EQ(readSection<CopyVersionedConfig>(*target), (CopyVersionedConfig{0, 1}));
    EXPECT_EQ(versionHistory(*target, {"versioned"}).size(), 2u);
    update()->execute();
    EXPECT_EQ(readSection<CopyVersionedConfig>(*target), (CopyVersionedConfig{0, 2}));
}

TEST_F(VersionedCopyTest, AStateThatDoesNotMatchTheFileIsRefusedUnlessOneSubmitWasLeftUnrecorded) {
    threeVersions();
    auto command = create();
    command->setMinimumVersion(0);
    command->execute();  // versions 0..2, state lastVersion 2
    auto target = targetDatabase();
    struct Case {
        std::string name;
        CopyVersionedConfig stored;
        std::optional<CopyVersionedConfig> result;  // absent: refused
        std::string message;
    };
    const std::string hint =
        " found.\nThis may happen if a versioned publication is performed without using the "
        "copy command.";
    const std::vector<Case> cases = {
        {"equal", {0, 2}, CopyVersionedConfig{0, 2}, ""},
        // The process ended between the submit of version 2 and its state write: the state follows the file.
        {"one submit unrecorded", {0, 1}, CopyVersionedConfig{0, 2}, ""},
        {"two behind",
         {0, 0},
         std::nullopt,
         "requirement failed: Unexpected version in catalog database. Expected Some(0) but Some(2)" + hint},
        {"ahead",
         {0, 3},
         std::nullopt,
         "requirement failed: Unexpected version in catalog database. Expected Some(3) but Some(2)" + hint},
        {"no version recorded, file at the minimum + 2",
         {0, std::nullopt},
         std::nullopt,
         "requirement failed: Unexpected version in catalog database. Expected None but Some(2)" + hint},
        {"no version recorded, file at the minimum", {2, std::nullopt}, CopyVersionedConfig{2, 2}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.result) {
            EXPECT_EQ(checkVersionedState(*target, c.stored), *c.result);
            EXPECT_EQ(readSection<CopyVersionedConfig>(*target), *c.result);
        } else {
            EXPECT_EQ(failureOf([&] { checkVersionedState(*target, c.stored); }), c.message);
        }
        writeSection(*target, CopyVersionedConfig{0, 2});
    }
}

TEST_F(VersionedCopyTest, AnUpdateAfterALostStateWriteGoesOnWhereTheFileIs) {
    threeVersions();
    create()->execute();  // version 2
    auto source = sourceDatabase();
    publishSourceVersion(*source, {{"versioned", "p1", payload("one, 3")}});
    update()->execute();  // version 3
    // As if the process had been killed after the submit of 3 and before its state write.
    writeSection(*targetDatabase(), CopyVersionedConfig{2, 2});
    publishSourceVersion(*source, {{"versioned", "p2", payload("two, 4")}});
    update()->execute();
    auto target = targetDatabase();
    EXPECT_EQ(readSection<CopyVersionedConfig>(*target), (CopyVersionedConfig{2, 4}));
    EXPECT_EQ(versionHistory(*target, {"versioned"}).size(), 3u);
}

TEST_F(VersionedCopyTest, AFailedDownloadCancelsItsVersionAndTheNextUpdateEndsLikeAnUninterruptedCopy) {
    threeVersions();
    create()->execute();  // version 2
    auto source = sourceDatabase();
    publishSourceVersion(*source, {{"versioned", "p5", payload("five", 2000)}});
    publishSourceVersion(*source, {{"versioned", "p6", payload("six", 3000)}, {"versioned", "p7", payload("seven")}});
    publishSourceVersion(*source, {{"versioned", "p8", payload("eight")}});
    // The payload of p6 vanishes from the source: version 4 cannot be copied.
    const auto blob = ds::blob::BlobApi(*source).get("versioned", "six-3000");
    ds::blob::BlobApi(*source).remove("versioned", "six-3000");
    EXPECT_NE(failureOf([&] { update()->execute(); }), "no failure");
    {
        auto target = targetDatabase();
        EXPECT_EQ(readSection<CopyVersionedConfig>(*target), (CopyVersionedConfig{2, 3}));
        EXPECT_EQ(ds::metadata::MetadataApi(*target).latestVersion(), 3);
    }
    ds::blob::BlobApi(*source).put("versioned", "six-3000", blob);
    update()->execute();

    // The same source copied in one go from version 2.
    auto other = create();
    other->setId("other");
    other->setMinimumVersion(2);
    other->withToVersion(2);
    other->execute();
    update("other")->execute();
    EXPECT_EQ(versionHistory(*targetDatabase(), {"versioned"}),
              versionHistory(*targetDatabase("other"), {"versioned"}));
    EXPECT_EQ(storedPartitions(*targetDatabase(), "versioned"),
              storedPartitions(*targetDatabase("other"), "versioned"));
}

TEST_F(VersionedCopyTest, AConfigurationOnlyCopyIsFilledByTheFirstUpdate) {
    threeVersions();
    createConfigurationOnly()->execute();
    EXPECT_EQ(readSection<CopyVersionedConfig>(*targetDatabase()), (CopyVersionedConfig{2, std::nullopt}));
    update()->execute();
    EXPECT_EQ(readSection<CopyVersionedConfig>(*targetDatabase()), (CopyVersionedConfig{2, 2}));
}

TEST_F(VersionedCopyTest, APullOfAFileWithoutVersionedStateFails) {
    threeVersions();
    createConfigurationOnly()->execute();
    auto target = targetDatabase();
    deleteProperty(*target, VersionedKey);
    const auto message = failureOf([&] { update()->execute(); });
    EXPECT_EQ(message, "Database file " + targetFile().string() + " has not been initialized.");
}

// Two groups of one version may bring the same data handle (partitions of more than 1024 bytes are fetched for each
// partition); storing it twice, at the same time or in one batch, keeps one blob and fails nothing.
TEST_F(VersionedCopyTest, SharedDataHandlesAreStoredOnceWhateverTheOrderOfTheGroups) {
    createConfigurationOnly()->execute();
    auto target = targetDatabase();
    copy::impl::VersionedPull::VersionedPublicationAdapter adapter(*target, "unused", 0);
    const auto bytes = payload("shared", 5000);
    std::vector<ds::blob::BlobTriple> group{{"versioned", "shared", bytes}, {"versioned", "shared", bytes}};
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int i = 0; i < 4; ++i) {
        writers.emplace_back([&] {
            try {
                adapter.putBlobs(group);
            } catch (...) {
                ++failures;
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(adapter.blobExists("versioned", "shared"));
    EXPECT_EQ(ds::blob::BlobApi(*target).get("versioned", "shared"), bytes);
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
