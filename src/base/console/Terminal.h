#pragma once

namespace base::console {

// Whether standard error / standard output is an interactive terminal.
bool isStderrTerminal();
bool isStdoutTerminal();

}  // namespace base::console
