#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/console/WholeLetters.h"

using base::console::WholeLetterWriter;

namespace whole_letters_test {
namespace {

// Letters of one, two, three and four bytes.
constexpr std::string_view LETTERS = "a é Ж € 😀";

// Whether `text` is UTF-8 made of whole letters only.
bool wholeLetters(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || at + length > text.size()) return false;
        for (std::size_t next = 1; next < length; ++next) {
            if ((static_cast<unsigned char>(text[at + next]) & 0xC0) != 0x80) return false;
        }
        at += length;
    }
    return true;
}

// A sink that keeps what it is given, with no lock of its own (the writer's lock is the only one), and counts the
// pieces that split a letter.
struct Taken {
    std::string text;
    int split = 0;
    WholeLetterWriter::Sink sink() {
        return [this](std::string_view piece) {
            if (!wholeLetters(piece)) ++split;
            text.append(piece);
            return true;
        };
    }
};

}  // namespace
}  // namespace whole_letters_test

using namespace whole_letters_test;

// Text written in pieces of every length, cutting letters anywhere, is handed on whole letters at a time.
TEST(WholeLetterWriter, AnUnfinishedLetterWaitsForTheRestOfIt) {
    const std::string text = std::string(LETTERS) + "\n" + std::string(LETTERS);
    for (std::size_t piece = 1; piece <= 5; ++piece) {
        Taken taken;
        WholeLetterWriter writer(taken.sink());
        for (std::size_t at = 0; at < text.size(); at += piece) {
            ASSERT_TRUE(writer.write(std::string_view(text).substr(at, piece)));
        }
        EXPECT_EQ(taken.text, text) << "pieces of " << piece;
        EXPECT_EQ(taken.split, 0) << "pieces of " << piece;
    }
}

// A sink that fails is reported by the write.
TEST(WholeLetterWriter, ASinkThatFailsFailsTheWrite) {
    WholeLetterWriter writer([](std::string_view) { return false; });
    EXPECT_TRUE(writer.write("\xC3"));  // only an unfinished letter: nothing handed on yet
    EXPECT_FALSE(writer.write("\xA9 and more"));
}

// Threads writing lines at once: every line arrives whole, each thread's lines in its order, no letter split.
TEST(WholeLetterWriter, LinesOfThreadsWritingAtOnceArriveWhole) {
    constexpr int THREADS = 8;
    constexpr int LINES = 2000;
    Taken taken;
    WholeLetterWriter writer(taken.sink());
    std::vector<std::thread> threads;
    for (int thread = 0; thread < THREADS; ++thread) {
        threads.emplace_back([&writer, thread] {
            for (int line = 0; line < LINES; ++line) {
                writer.write("thread " + std::to_string(thread) + " line " + std::to_string(line) + " " +
                             std::string(LETTERS) + "\n");
            }
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(taken.split, 0);
    std::map<int, int> next;  // each thread's next line
    std::istringstream lines(taken.text);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        int thread = -1, number = -1;
        char rest[64] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d %63[^\n]", &thread, &number, rest), 3) << line;
        ASSERT_EQ(std::string_view(rest), LETTERS) << line;
        ASSERT_EQ(number, next[thread]++) << line;
    }
    EXPECT_EQ(count, THREADS * LINES);
}
