#pragma once

#include <istream>

namespace base::console {

// Windows only (prepareConsole calls it): when standard input is a console, `stream` reads it through ReadConsoleW,
// its UTF-16 text handed on as UTF-8, since the C runtime reads a console in its input code page. A read that
// begins with CTRL-Z ends the input, as it does for the runtime; one that CTRL-C ends is an interrupt
// (base::sys::onInterruptedConsoleRead). A pipe or a file is read as it was.
void readConsoleInputAsUtf8(std::istream& stream);

}  // namespace base::console
