// What the shipped binary maps at start: the libraries that only some commands need are mapped on their first use,
// so a run that needs none of them never maps them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::TempDir;
using ::testing::Contains;
using ::testing::Not;

// Sanitizer builds link every library the code calls, in the driver's order.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
constexpr bool Sanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool Sanitized = false;
#endif

TEST(StartUp, HelpMapsNoLibraryLoadedOnFirstUse) {
    if (Sanitized) GTEST_SKIP() << "a sanitizer build links the libraries it would map on first use";
    TempDir home;
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home.path().string());
    // The dynamic loader names every file it maps on standard error.
    auto result = runner.run({"--help"}, "", {{"LD_DEBUG", "files"}});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::set<std::string> mapped;  // the files' names up to their first dot: "libc", "libstdc++"
    const std::regex file(R"(file=([^ .\[]+))");
    for (std::sregex_iterator at(result.err.begin(), result.err.end(), file), end; at != end; ++at) {
        mapped.insert((*at)[1].str());
    }
    ASSERT_THAT(mapped, Contains("libc")) << "the loader printed nothing";
    for (const char* library :
         {"libcrypto", "libssl", "libcpp-httplib", "libbrotlicommon", "libcurl", "libgeos_c", "libzip"}) {
        EXPECT_THAT(mapped, Not(Contains(library)));
    }
}

}  // namespace
