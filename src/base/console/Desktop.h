#pragma once

#include <string>

namespace base::console {

// Hands an address to the desktop's opener program ("xdg-open" on a graphical Linux session, "open" on macOS) as
// its one argument, without a shell, and does not wait for it. False when there is no desktop or opener.
bool openWithDesktop(const std::string& address);

}  // namespace base::console
