#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/sys/CommandLine.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <filesystem>
#endif

namespace {

struct Case {
    std::vector<std::string> argv;
    std::string line;
};

// Arguments as the version update and the child processes pass them: paths with blanks and trailing backslashes,
// quotes, empty arguments and PowerShell's command text.
const std::vector<Case> CASES = {
    {{"qev.exe", "--help"}, R"(qev.exe --help)"},
    {{"a", "b c", ""}, R"(a "b c" "")"},
    {{R"(a"b)"}, R"("a\"b")"},
    {{R"(C:\data\out)"}, R"(C:\data\out)"},
    {{R"(C:\Program Files\qev\)"}, R"("C:\Program Files\qev\\")"},
    {{R"(x\"y)"}, R"("x\\\"y")"},
    {{"tab\there"}, "\"tab\there\""},
    {{"powershell.exe", "-Command", "Start-Sleep -Seconds 5; Remove-Item -LiteralPath 'C:\\q ev\\old' -Force"},
     R"(powershell.exe -Command "Start-Sleep -Seconds 5; Remove-Item -LiteralPath 'C:\q ev\old' -Force")"},
};

TEST(WindowsCommandLine, QuotesWhatTheRuntimeWouldSplit) {
    for (const auto& c : CASES) EXPECT_EQ(base::sys::windowsCommandLine(c.argv), c.line) << c.line;
}

// cmd.exe takes the text after /c as it is: its arguments are not quoted by the runtime's rules, its line is quoted
// once and /s takes that pair off again.
TEST(WindowsCommandLine, TheLineOfCmdGoesInAsItIs) {
    EXPECT_EQ(base::sys::windowsCommandLine(base::sys::cmdArguments(R"(del "C:\a b\q.exe")")),
              R"(cmd.exe /d /v:off /s /c "del "C:\a b\q.exe"")");
    EXPECT_EQ(base::sys::windowsCommandLine({R"(C:\Windows\System32\CMD.EXE)", "/c", R"("x y" "z")"}),
              R"(C:\Windows\System32\CMD.EXE /c "x y" "z")");
    EXPECT_EQ(base::sys::windowsCommandLine({"cmd.exe.old", "a b"}), R"(cmd.exe.old "a b")");
}

#ifdef _WIN32
// The system's own parser gives every argument back as it was (after a program name, which it reads by other rules).
TEST(WindowsCommandLine, TheSystemsParserGivesTheArgumentsBack) {
    for (const auto& c : CASES) {
        const std::wstring line = L"program " + std::filesystem::path(base::sys::windowsCommandLine(c.argv)).wstring();
        int count = 0;
        wchar_t** parsed = CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(parsed, nullptr);
        std::vector<std::string> back;
        for (int i = 1; i < count; ++i) back.push_back(std::filesystem::path(parsed[i]).string());
        LocalFree(parsed);
        EXPECT_EQ(back, c.argv) << c.line;
    }
}
#endif

}  // namespace
