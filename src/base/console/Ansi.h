/*
 * Names the escape sequences that switch terminal styles on and off, for callers to put around
 * their text.
 */
#pragma once

namespace base::console::ansi {

// Select-graphic-rendition sequences of ANSI terminals.
inline constexpr const char* BOLD = "\x1b[1m";
// Ends bold but keeps the colour, whereas RESET clears both.
inline constexpr const char* BOLD_OFF = "\x1b[22m";
inline constexpr const char* RESET = "\x1b[0m";
inline constexpr const char* RED = "\x1b[31m";
inline constexpr const char* GREEN = "\x1b[32m";
inline constexpr const char* YELLOW = "\x1b[33m";
inline constexpr const char* BRIGHT_BLACK = "\x1b[90m";
inline constexpr const char* BRIGHT_BLUE = "\x1b[94m";

}  // namespace base::console::ansi
