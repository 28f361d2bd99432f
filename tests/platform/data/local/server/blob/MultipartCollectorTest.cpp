/*
 * Drives the collector of multipart parts directly, with short texts standing as the run ids of
 * parts. Parts are put under numbers, and a build or a clear hands them back, so the joined ids
 * show both which parts were kept and in what order. The cases follow a collector from open to
 * built: refused numbers, the limit on the joined size, a store that declines or throws, and puts
 * racing a build. A build that succeeds ends the collector's life, and later puts and builds are
 * refused with an invalid_argument.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/httpserver/Router.h"
#include "platform/data/local/dataservice/server/blob/MultipartCollector.h"

namespace {

using ostrel::platform::data::local::dataservice::server::blob::MultipartCollector;
using Parts = std::vector<MultipartCollector::Part>;

// A part whose run id is its text, as long as the text: the runs of a blob read as their texts joined.
MultipartCollector::Part bytes(const std::string& text) {
    // The size equals the length of the id, so the size the collector adds up can be compared with
    // the length of the joined text.
    return MultipartCollector::Part{text, text.size()};
}

std::string text(const Parts& parts) {
    std::string joined;
    for (const auto& part : parts) joined += part.id;
    return joined;
}

// Turns a refusal into its message. Another type of exception is not caught here and fails the
// test, and a call that goes through gives "no failure", which matches no expected message.
std::string requirementOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::invalid_argument& failure) {
        return failure.what();
    }
    return "no failure";
}

TEST(MultipartCollectorTest, JoinsPartsInAscendingNumber) {
    struct Case {
        std::vector<std::pair<std::int32_t, std::string>> puts;
        std::string blob;
    };
    // In the fourth case part 1 is put twice: "new" takes the place of "old", so the size is 3 + 1
    // = 4 and not 7.
    const std::vector<Case> cases = {
        {{}, ""},
        {{{3, "c"}, {1, "a"}, {2, "b"}}, "abc"},
        {{{1, "one"}, {5, "five"}}, "onefive"},
        {{{1, "old"}, {2, "x"}, {1, "new"}}, "newx"},
        // Numbers of 0 and below are taken (the wire allows them) and come first.
        {{{1, "b"}, {0, "a"}, {-1, "-"}, {10000, "z"}}, "-abz"},
    };
    for (const auto& test : cases) {
        MultipartCollector collector;
        for (const auto& [number, part] : test.puts) collector.put(number, bytes(part));
        EXPECT_EQ(collector.size(), test.blob.size());
        EXPECT_EQ(text(collector.build()), test.blob);
        EXPECT_TRUE(collector.built());
        // A successful build hands the parts over, so nothing counts towards the size any more.
        EXPECT_EQ(collector.size(), 0u);
    }
}

TEST(MultipartCollectorTest, RefusalsChangeNothing) {
    MultipartCollector collector;
    collector.put(1, bytes("a"));
    // 10001 is one above the highest number taken; the build below shows that the refused part
    // left no trace beside "a".
    EXPECT_EQ(requirementOf([&] { collector.put(10001, bytes("x")); }), "requirement failed");
    EXPECT_EQ(text(collector.build()), "a");
    EXPECT_EQ(requirementOf([&] { collector.put(2, bytes("x")); }), "requirement failed");
    EXPECT_EQ(requirementOf([&] { collector.build(); }), "requirement failed");
    EXPECT_EQ(requirementOf([&] { collector.buildWith([](const Parts&) { return true; }); }), "requirement failed");
}

// Sizes add up in 64 bits against the limit, before a part is kept or the blob allocated.
TEST(MultipartCollectorTest, LimitOfTheJoinedSize) {
    // The limit is inclusive: 5 + 5 = 10 bytes fit, and one byte more would make 11 and is
    // refused.
    MultipartCollector collector(10);
    collector.put(1, bytes("12345"));
    collector.put(2, bytes("12345"));
    EXPECT_THROW(collector.put(3, bytes("1")), base::httpserver::RequestBodyTooLargeException);
    // A replaced part no longer counts, and is handed back so that its pieces can go.
    const auto replaced = collector.put(2, bytes("1234"));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->id, "12345");
    // An empty result means that the number was new. The size was 5 + 4 = 9 after the replacement,
    // so this byte fills the limit of 10 exactly.
    EXPECT_FALSE(collector.put(3, bytes("1")));
    EXPECT_EQ(collector.size(), 10u);
    EXPECT_EQ(text(collector.build()), "1234512341");

    MultipartCollector cancelled;
    cancelled.put(2, bytes("b"));
    cancelled.put(1, bytes("a"));
    EXPECT_EQ(text(cancelled.clear()), "ab");
    EXPECT_EQ(cancelled.size(), 0u);

    // With a limit one below the largest 64-bit value, a check that added to the limit could wrap
    // round; two bytes must still be taken.
    MultipartCollector huge(std::numeric_limits<std::uint64_t>::max() - 1);
    huge.put(1, bytes("ab"));
    EXPECT_EQ(huge.size(), 2u);
}

TEST(MultipartCollectorTest, FailedStoreKeepsThePartsOpen) {
    MultipartCollector collector;
    collector.put(2, bytes("b"));
    collector.put(1, bytes("a"));
    // Returning false tells the collector that the blob was not stored, so it keeps the parts and
    // takes more. An exception from the store passes through to the caller with the same effect.
    collector.buildWith([](const Parts& blob) {
        EXPECT_EQ(text(blob), "ab");
        return false;
    });
    EXPECT_FALSE(collector.built());
    EXPECT_THROW(collector.buildWith([](const Parts&) -> bool { throw std::runtime_error("disk full"); }),
                 std::runtime_error);
    EXPECT_FALSE(collector.built());
    collector.put(3, bytes("c"));
    std::string stored;
    collector.buildWith([&](const Parts& blob) {
        stored = text(blob);
        return true;
    });
    EXPECT_EQ(stored, "abc");
    EXPECT_TRUE(collector.built());
}

// Parts put while the blob is built are either in the blob or refused: none is lost.
TEST(MultipartCollectorTest, PartsDuringBuildAreInTheBlobOrRefused) {
    for (int round = 0; round < 20; ++round) {
        MultipartCollector collector;
        std::atomic<bool> go{false};
        std::vector<std::atomic<int>> accepted(8);
        std::vector<std::thread> writers;
        for (int w = 0; w < 8; ++w) {
            writers.emplace_back([&, w] {
                while (!go) std::this_thread::yield();
                for (int i = 0; i < 50; ++i) {
                    // Writer w uses the numbers w * 100 to w * 100 + 49, so no two puts share a
                    // number and no part is replaced. The highest is 749, well inside the range,
                    // which leaves the finished build as the one reason for a refusal.
                    const std::int32_t number = w * 100 + i;
                    try {
                        collector.put(number, bytes(std::string(1, static_cast<char>('a' + w))));
                        ++accepted[w];
                    } catch (const std::invalid_argument&) {
                        return;  // built: every later part is refused too
                    }
                }
            });
        }
        go = true;
        std::this_thread::yield();
        const auto blob = text(collector.build());
        // The counts are read after the join, since a writer may still be between its put and its
        // increment when the build returns.
        for (auto& writer : writers) writer.join();
        std::size_t total = 0;
        for (int w = 0; w < 8; ++w) {
            const auto inBlob = static_cast<int>(std::count(blob.begin(), blob.end(), static_cast<char>('a' + w)));
            EXPECT_EQ(inBlob, accepted[w].load()) << "writer " << w;
            total += static_cast<std::size_t>(inBlob);
        }
        EXPECT_EQ(total, blob.size());
    }
}

}  // namespace
