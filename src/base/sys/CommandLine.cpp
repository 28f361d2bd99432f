/*
 * Turns an argument vector into the single string that Windows passes to a program. Arguments are
 * quoted by the C runtime's rules, except for cmd.exe, whose arguments go in as they are. The
 * vector from cmdArguments relies on that exception, since its last element already carries its
 * outer quotes.
 */
#include "base/sys/CommandLine.h"

#include "base/text/Text.h"

namespace base::sys {

namespace {

// Compares only the part after the last slash or backslash, in lower case:
// "C:\Windows\System32\CMD.EXE" counts as cmd.exe.
bool isCmd(const std::string& program) {
    const auto start = program.find_last_of("/\\");
    const std::string name = text::toLower(program.substr(start == std::string::npos ? 0 : start + 1));
    return name == "cmd" || name == "cmd.exe";
}

}  // namespace

// For the line dir "a b" the command line ends in /c "dir "a b"", and /s takes off just the outer
// pair.
std::vector<std::string> cmdArguments(const std::string& line) {
    return {"cmd.exe", "/d", "/v:off", "/s", "/c", "\"" + line + "\""};
}

std::string windowsCommandLine(const std::vector<std::string>& argv) {
    std::string line;
    const bool verbatim = !argv.empty() && isCmd(argv.front());
    for (const auto& argument : argv) {
        if (!line.empty()) line += ' ';
        // Compares addresses, not text, so only the program's own element still goes through the
        // quoting below.
        if (verbatim && &argument != &argv.front()) {
            line += argument;
            continue;
        }
        if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += argument;
            continue;
        }
        line += '"';
        std::size_t backslashes = 0;
        for (const char c : argument) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes are held back until the next character shows their meaning: one before a
            // quote becomes three, one before a letter stays one.
            line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

}  // namespace base::sys
