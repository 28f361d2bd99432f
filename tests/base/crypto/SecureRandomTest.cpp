#include <gtest/gtest.h>
#include <re2/re2.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "base/crypto/SecureRandom.h"
#include "support/RefusedCalls.h"

namespace {

using namespace base::crypto;

bool allFrom(const std::string& text, std::string_view alphabet) {
    return text.find_first_not_of(alphabet) == std::string::npos;
}

TEST(SecureRandom, TextsHaveTheirLengthAndAlphabet) {
    EXPECT_EQ(randomHex(0), "");
    const auto hex = randomHex(33);
    EXPECT_EQ(hex.size(), 33u);
    EXPECT_TRUE(allFrom(hex, "0123456789abcdef")) << hex;
    const auto id = randomAlphanumeric(200);
    EXPECT_EQ(id.size(), 200u);
    EXPECT_TRUE(allFrom(id, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")) << id;
    EXPECT_EQ(randomText(5, "z"), "zzzzz");
    EXPECT_THROW(randomText(1, ""), std::invalid_argument);
    const std::string all256 = [] {
        std::string text;
        for (int c = 0; c < 256; ++c) text += static_cast<char>(c);
        return text;
    }();
    EXPECT_EQ(randomText(64, all256).size(), 64u);
}

TEST(SecureRandom, UuidsAreVersionFourVariantOne) {
    const RE2 shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const auto uuid = randomUuid();
        EXPECT_TRUE(RE2::FullMatch(uuid, shape)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 100u);
    std::string appended = "abc-";
    appendRandomUuid(appended);
    EXPECT_EQ(appended.rfind("abc-", 0), 0u);
    EXPECT_TRUE(RE2::FullMatch(appended.substr(4), shape)) << appended;
}

TEST(SecureRandom, ValuesAreSpreadOverTheirRange) {
    // 30 values never agree on their top byte by chance (odds 2^-232): a generator stuck on small values shows.
    std::set<std::uint64_t> topBytes;
    std::set<std::uint64_t> values;
    for (int i = 0; i < 30; ++i) {
        const auto value = randomUint64();
        values.insert(value);
        topBytes.insert(value >> 56);
    }
    EXPECT_EQ(values.size(), 30u);
    EXPECT_GT(topBytes.size(), 1u);
    // Each character of a small alphabet takes about a third of a long text (below 800 of 3000: odds under 10^-13).
    std::map<char, int> counts;
    for (char c : randomText(3000, "abc")) ++counts[c];
    EXPECT_EQ(counts.size(), 3u);
    for (const auto& [c, n] : counts) EXPECT_GT(n, 800) << c;
    // Every byte value turns up in 8 KiB (odds of a miss about 10^-11).
    std::array<unsigned char, 8192> bytes{};
    randomBytes(bytes);
    EXPECT_EQ(std::set<unsigned char>(bytes.begin(), bytes.end()).size(), 256u);
}

// A forked child draws other values than its parent, even where the parent had drawn ahead.
TEST(SecureRandom, AForkedChildNeverRepeatsItsParent) {
    std::array<unsigned char, 16> first{};
    randomBytes(first);  // the parent now holds drawn-ahead bytes
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::array<unsigned char, 16> drawn{};
        randomBytes(drawn);
        const auto written = ::write(pipe[1], drawn.data(), drawn.size());
        ::_exit(written == static_cast<ssize_t>(drawn.size()) ? 0 : 1);
    }
    std::array<unsigned char, 16> inChild{};
    ASSERT_EQ(::read(pipe[0], inChild.data(), inChild.size()), static_cast<ssize_t>(inChild.size()));
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe[0]);
    ::close(pipe[1]);
    std::array<unsigned char, 16> inParent{};
    randomBytes(inParent);
    EXPECT_NE(inChild, inParent);
}

// A generator that fails makes every call fail, in a child whose generator calls the kernel refuses; none falls back
// to a weaker source or hands out zeros.
TEST(SecureRandom, AFailingGeneratorFailsLoudly) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the filter is written for x86-64";
#endif
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // ENOSYS: the way a kernel without the call answers.
        if (!test_support::refuseSystemCalls({SYS_getrandom}, ENOSYS)) ::_exit(2);
        const std::function<void()> calls[] = {
            [] { randomUuid(); },
            [] { randomUint64(); },
            [] { randomHex(4); },
            [] { randomAlphanumeric(100); },
            [] {
                std::array<unsigned char, 3> bytes{};
                randomBytes(bytes);
            },
            [] {
                std::array<unsigned char, 4096> bytes{};
                randomBytes(bytes);
            },
        };
        int failures = 0;
        for (const auto& call : calls) {
            for (int again = 0; again < 3; ++again) {
                try {
                    call();
                } catch (const SecureRandomException&) {
                    ++failures;
                }
            }
        }
        ::_exit(failures == 3 * static_cast<int>(std::size(calls)) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no seccomp filter can be installed here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a call succeeded without the generator";
    EXPECT_EQ(randomHex(4).size(), 4u);
}

}  // namespace
