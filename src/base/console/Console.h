#pragma once

namespace base::console {

// Makes the consoles of the standard output and error show the program's text, once at start (later calls do
// nothing): on Windows their output code page becomes UTF-8 and their virtual-terminal processing (the style
// sequences) is turned on, both put back as the process exits, and std::cout and std::cerr write to a console as
// UTF-16 text. Pipes and files get the bytes as written. Text typed on a console reaches std::cin as UTF-8.
void prepareConsole();

// Whether the terminal of standard output / standard error draws style sequences rather than showing them: on
// Windows only a console whose virtual-terminal processing is on; elsewhere every terminal.
bool stdoutTakesStyles();
bool stderrTakesStyles();

}  // namespace base::console
