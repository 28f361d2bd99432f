// The standard streams on a Windows console. Elsewhere, and where the streams are no console (the tests' usual runs,
// whose output is a file), these tests have nothing to check; scripts/windows-test runs them once more on a console
// (script(1), QEV_TEST_ON_CONSOLE set), where a missing console fails them.
#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/console/Console.h"
#include "base/sys/WideText.h"

namespace windows_console_test {
namespace {

bool onConsole() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) &&
           GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode);
}

#define QEV_SKIP_OFF_CONSOLE()                                                                    \
    do {                                                                                          \
        if (!windows_console_test::onConsole()) {                                                 \
            ASSERT_EQ(std::getenv("QEV_TEST_ON_CONSOLE"), nullptr) << "no console on a terminal"; \
            GTEST_SKIP() << "the standard output and error are no console";                       \
        }                                                                                         \
    } while (false)

// The text of a row of the screen buffer, without the blanks after it.
std::string row(HANDLE console, SHORT width, SHORT y) {
    std::wstring cells(static_cast<std::size_t>(width), L' ');
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(console, cells.data(), static_cast<DWORD>(width), COORD{0, y}, &read)) return {};
    cells.resize(read);
    cells.erase(cells.find_last_not_of(L' ') + 1);
    return base::sys::utf8FromWide(cells);
}

}  // namespace
}  // namespace windows_console_test

using namespace windows_console_test;

TEST(WindowsConsole, PreparedStreamsTakeStyleSequencesAndUtf8) {
    QEV_SKIP_OFF_CONSOLE();
    base::console::prepareConsole();
    for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        DWORD mode = 0;
        ASSERT_TRUE(GetConsoleMode(GetStdHandle(which), &mode));
        EXPECT_NE(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u) << "mode 0x" << std::hex << mode;
    }
    EXPECT_TRUE(base::console::stdoutTakesStyles());
    EXPECT_TRUE(base::console::stderrTakesStyles());
    EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
}

// Threads writing lines to std::cout and std::cerr at once, which name one screen buffer: read back from it, every
// line is there once and whole, each thread's lines of a stream in their order.
TEST(WindowsConsole, LinesOfThreadsWritingAtOnceArriveWhole) {
    QEV_SKIP_OFF_CONSOLE();
    base::console::prepareConsole();
    constexpr int THREADS = 8;
    constexpr int LINES = 300;  // of each thread, half of them to each stream
    constexpr SHORT WIDTH = 120;
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &info));
    // A screen buffer that holds every line below the cursor.
    const SHORT rows = static_cast<SHORT>(info.dwCursorPosition.Y + THREADS * LINES + 10);
    ASSERT_TRUE(
        SetConsoleScreenBufferSize(console, COORD{std::max(info.dwSize.X, WIDTH), std::max(info.dwSize.Y, rows)}));
    std::cout << "\n";
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &info));
    const SHORT first = info.dwCursorPosition.Y;

    std::vector<std::thread> threads;
    for (int thread = 0; thread < THREADS; ++thread) {
        threads.emplace_back([thread] {
            for (int line = 0; line < LINES; ++line) {
                const bool out = line % 2 == 0;
                (out ? std::cout : std::cerr) << "thread " + std::to_string(thread) + (out ? " out " : " err ") +
                                                     std::to_string(line) + " Zoé Ж €\n";
            }
        });
    }
    for (auto& thread : threads) thread.join();

    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &info));
    std::map<std::pair<int, std::string>, int> next;  // the next line of each thread's stream
    int count = 0;
    for (SHORT y = first; y < info.dwCursorPosition.Y; ++y, ++count) {
        const std::string text = row(console, info.dwSize.X, y);
        int thread = -1, number = -1;
        char stream[4] = {}, rest[32] = {};
        ASSERT_EQ(std::sscanf(text.c_str(), "thread %d %3s %d %31[^\n]", &thread, stream, &number, rest), 4) << text;
        EXPECT_EQ(std::string(rest), "Zoé Ж €") << text;
        int& expected = next.try_emplace({thread, stream}, std::string(stream) == "out" ? 0 : 1).first->second;
        ASSERT_EQ(number, expected) << text;
        expected += 2;
    }
    EXPECT_EQ(count, THREADS * LINES);
}
#endif
