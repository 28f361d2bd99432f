#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "CrashWriters.h"
#include "support/CrashHarness.h"
#include "support/TestPaths.h"

using namespace localdb_test;

namespace {

using qev::test::CrashFigures;
using qev::test::CrashRunSettings;

constexpr int minimumKills = 20;

// Kills the writer at random points, again and again, on one catalog file.
CrashFigures runWriter(const CrashWriter& writer, const std::string& path, int maxKills,
                       std::chrono::milliseconds budget, bool stopOnFault, int minKills = 0) {
    CrashRunSettings settings;
    settings.writer = qev::test::testPath("crash-writer");
    settings.args = {writer.name, path};
    settings.rowsPerTransaction = writer.rowsPerTransaction;
    settings.maxKills = maxKills;
    settings.budget = budget;
    settings.minKills = minKills;
    settings.stopOnFault = stopOnFault;
    settings.concurrent = writer.threads > 1;
    // Threads begin that many keys at once: kill points reach past the first round of commits.
    if (writer.threads > 1) settings.maxBegins += writer.threads;
    settings.seed = qev::test::crashSeed();
    settings.survey = [&writer, path] { return surveyCatalog(writer, path); };
    std::cout << "[crash] " << writer.name << ": seed " << settings.seed << " (QEV_CRASH_SEED=" << settings.seed
              << " repeats the kill points)" << std::endl;
    auto figures = qev::test::runCrashHarness(settings);
    std::cout << "[crash] " << writer.name << ": " << figures.text() << std::endl;
    return figures;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (auto& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

std::vector<std::string> writerNames() {
    std::vector<std::string> names;
    for (const auto& writer : crashWriters()) names.push_back(writer.name);
    return names;
}

class CrashConsistencyTest : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(CrashConsistencyTest, CommittedTransactionsSurviveKillsWholeAndNoOtherLeavesARow) {
    ASSERT_TRUE(std::filesystem::exists(qev::test::testPath("crash-writer"))) << qev::test::testPath("crash-writer");
    const auto* writer = findCrashWriter(GetParam());
    ASSERT_NE(writer, nullptr);
    TempFolder folder;
    const auto figures =
        runWriter(*writer, folder.file("crash.db"), 300, std::chrono::seconds(20), false, minimumKills);

    EXPECT_TRUE(figures.writerFailure.empty()) << figures.text();
    EXPECT_TRUE(figures.sound()) << figures.text();
    // The run did what it is for: many kills, most of them inside the writing, and committed work to check. A machine
    // too slow to reach the kills within the time cap checks what it did.
    EXPECT_GE(figures.kills, figures.timeCapped ? 1 : minimumKills) << figures.text();
    EXPECT_GT(figures.killsWhileWriting, figures.kills / 2) << figures.text();
    EXPECT_GT(figures.acknowledged, 0) << figures.text();
    EXPECT_GT(figures.rowsChecked, 0) << figures.text();
}

INSTANTIATE_TEST_SUITE_P(Writers, CrashConsistencyTest, ::testing::ValuesIn(writerNames()), testName);

// The run is bounded by its count of kills, not by the machine's speed: a budget spent long before the kills are done
// does not end it.
TEST(CrashHarness, RunsUntilItsKillsAreDoneWhateverTheBudget) {
    const auto* writer = findCrashWriter("custom-properties");
    ASSERT_NE(writer, nullptr);
    TempFolder folder;
    const auto figures = runWriter(*writer, folder.file("crash.db"), 300, std::chrono::milliseconds(1), false, 5);
    EXPECT_TRUE(figures.sound()) << figures.text();
    EXPECT_FALSE(figures.timeCapped) << figures.text();
    EXPECT_EQ(figures.kills, 5) << figures.text();
}

// Writers that break atomicity or durability on purpose are caught.
TEST(CrashHarness, SeesHalfAppliedAndLostTransactions) {
    struct Case {
        const char* writer;
        std::int64_t CrashFigures::*figure;
        const char* figureName;
    };
    for (const auto& test : {Case{"properties-one-by-one", &CrashFigures::halfApplied, "half-applied"},
                             Case{"properties-rolled-back", &CrashFigures::lost, "lost"}}) {
        const auto* writer = findCrashWriter(test.writer);
        ASSERT_NE(writer, nullptr) << test.writer;
        TempFolder folder;
        const auto figures = runWriter(*writer, folder.file("crash.db"), 300, std::chrono::seconds(15), true);
        EXPECT_TRUE(figures.writerFailure.empty()) << test.writer << ": " << figures.text();
        EXPECT_GT(figures.*test.figure, 0)
            << test.writer << " shows nothing " << test.figureName << ": " << figures.text();
        EXPECT_FALSE(figures.sound()) << test.writer;
    }
}
