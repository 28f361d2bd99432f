#pragma once

// The system the program is built for, as constants: code above base chooses with them, not with #ifdef.
namespace base::sys {

#ifdef _WIN32
inline constexpr bool WINDOWS = true;
#else
inline constexpr bool WINDOWS = false;
#endif

// The environment variable that names the user's home folder.
inline constexpr const char* HOME_VARIABLE = WINDOWS ? "USERPROFILE" : "HOME";

}  // namespace base::sys
