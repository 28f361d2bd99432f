#pragma once

#include <string>
#include <vector>

namespace base::sys {

// The Windows command line that gives a program exactly `argv` back, as the C runtime and CommandLineToArgvW
// split it: an argument that is empty or holds a blank, a tab or a quote goes in double quotes, with each quote
// escaped by a backslash and the backslashes before a quote (or the closing quote) doubled. Arguments are joined
// by one space.
std::string windowsCommandLine(const std::vector<std::string>& argv);

}  // namespace base::sys
