#pragma once

#include <string>
#include <vector>

namespace base::sys {

// The Windows command line that gives a program exactly `argv` back, as the C runtime and CommandLineToArgvW
// split it: an argument that is empty or holds a blank, a tab or a quote goes in double quotes, with each quote
// escaped by a backslash and the backslashes before a quote (or the closing quote) doubled. Arguments are joined
// by one space. cmd.exe reads its command line by rules of its own (it takes the text after "/c" as it is, and with
// "/s" drops the first and the last quote of it): the arguments of a program named cmd or cmd.exe go in unchanged.
std::string windowsCommandLine(const std::vector<std::string>& argv);

// The argument vector that runs `line` in cmd.exe (argv[0] "cmd.exe"): no AutoRun commands, no delayed expansion,
// and the line in one pair of quotes that /s takes off again, whatever quotes it holds. The line's own quotes keep
// blanks and the characters & | < > ^ literal; a "%" is still expanded, so a path goes in through a variable.
std::vector<std::string> cmdArguments(const std::string& line);

}  // namespace base::sys
