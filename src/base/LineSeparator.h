#pragma once

namespace base {

// Line end of command output: "\r\n" on Windows builds, "\n" elsewhere. Printed JSON always uses "\n".
#ifdef _WIN32
inline constexpr const char* LINE_SEPARATOR = "\r\n";
#else
inline constexpr const char* LINE_SEPARATOR = "\n";
#endif

}  // namespace base
