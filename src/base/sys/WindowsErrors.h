#pragma once

#include <string>

// Windows only: the system's own text of an error code (GetLastError, WSAGetLastError).
namespace base::sys {

std::string windowsErrorText(unsigned long code);

// The text of GetLastError's code.
std::string lastWindowsErrorText();

}  // namespace base::sys
