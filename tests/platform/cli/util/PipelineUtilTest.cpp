#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/util/PipelineUtil.h"

namespace {

using ostrel::platform::cli::PipelineUtil;
using ostrel::platform::cli::ScheduleType;

std::string failureOf(const std::string& text) {
    try {
        return PipelineUtil::parseUuid(text);
    } catch (const std::invalid_argument& e) {
        return std::string("refused: ") + e.what();
    }
}

TEST(PipelineUtil, ParsesOnlyTheFullUuidForm) {
    struct Case {
        std::string text, expected;
    };
    const std::vector<Case> cases{
        {"5A0E0E7C-9B1D-4C3E-8F2A-6B7C8D9E0F1A", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a"},
        {"5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a"},
        {"5a0e0e7c9b1d4c3e8f2a6b7c8d9e0f1a", "refused: Invalid UUID string: 5a0e0e7c9b1d4c3e8f2a6b7c8d9e0f1a"},
        {"1-2-3-4-5", "refused: Invalid UUID string: 1-2-3-4-5"},
        {"5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a-1", "refused: UUID string too large"},
        {"5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e-f1a", "refused: Invalid UUID string: 5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e-f1a"},
        {"5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1", "refused: Invalid UUID string: 5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1"},
        {"5a0e0e7c-9b1d-4c3g-8f2a-6b7c8d9e0f1a", "refused: For input string: \"4c3g\""},
        {"", "refused: Invalid UUID string: "},
        {"latest", "refused: Invalid UUID string: latest"},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.text), c.expected) << c.text;
}

TEST(PipelineUtil, ScheduleTypesMatchTheirValuesExactly) {
    EXPECT_EQ(PipelineUtil::scheduleTypeFromValue("data-change"), ScheduleType::SCHEDULE_DATA_CHANGE);
    EXPECT_EQ(PipelineUtil::scheduleTypeFromValue("none"), ScheduleType::SCHEDULE_NONE);
    EXPECT_EQ(PipelineUtil::scheduleTypeFromValue("time"), ScheduleType::SCHEDULE_TIME_BASED);
    EXPECT_EQ(PipelineUtil::toString(ScheduleType::SCHEDULE_TIME_BASED), "time");
    for (const std::string text : {"Time", " none", ""}) {
        try {
            PipelineUtil::scheduleTypeFromValue(text);
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), "Invalid value of schedule type: " + text);
        }
    }
}

TEST(PipelineUtil, DeprecationMessage) {
    std::string expected =
        "The Batch-3.0 runtime environment has been deprecated as of 2025-01-02 and support for this runtime will be "
        "discontinued after \nPlease update to the latest version using guide - ";
    expected.append(PipelineUtil::MIGRATION_GUIDE_URL).append("\n");
    EXPECT_EQ(PipelineUtil::deprecationMessage("Batch-3.0", "2025-01-02", "", "\n"), expected);
}

}  // namespace
