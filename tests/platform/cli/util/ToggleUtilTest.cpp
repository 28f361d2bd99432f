/*
 * Checks how a toggle is read from properties text: which values count as on or off, and which
 * message comes with each way the lookup can fail.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/cli/util/ToggleUtil.h"

namespace {

using ostrel::platform::cli::ToggleUtil;

// Returns the message of a std::runtime_error, or an empty string on success, so an unexpected
// success shows as a mismatch. Other exception types pass through.
std::string failureOf(const std::string& name, const std::optional<std::string>& resource) {
    try {
        ToggleUtil::isActive(name, resource);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(ToggleUtil, ValuesIgnoreLetterCase) {
    struct Case {
        std::string value;
        bool active;
    };
    for (const auto& c : std::vector<Case>{{"on", true}, {"ON", true}, {"On", true}, {"off", false}, {"Off", false}}) {
        EXPECT_EQ(ToggleUtil::isActive("version.update", "# stamp\nversion.update=" + c.value + "\n"), c.active)
            << c.value;
    }
    EXPECT_EQ(failureOf("version.update", "version.update=yes"), "Unsupported property value: yes");
}

TEST(ToggleUtil, FailuresOfTheResource) {
    EXPECT_EQ(failureOf("version.update", std::nullopt), "The toggle.properties file does not exist");
    EXPECT_EQ(failureOf("version.update", "other=on"), "The property `version.update` does not exist");
    EXPECT_EQ(failureOf("version.update", "version.update=\\uZZZZ"), "Can not load the toggle.properties file");
}

TEST(ToggleUtil, TheShippedFileDisablesSelfUpdate) {
    EXPECT_TRUE(ToggleUtil::isActive(ToggleUtil::VERSION_UPDATE));
}

}  // namespace
