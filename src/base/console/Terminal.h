#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base::console {

// Whether standard error / standard output is an interactive terminal.
bool isStderrTerminal();
bool isStdoutTerminal();

// Whether styles (colours, bold) may be written to a stream: only when it is a terminal, NO_COLOR is unset or empty
// and TERM is not "dumb". The one place that decides it; `noColor` and `term` are the values of those variables.
bool stylesAllowed(bool streamIsTerminal, const std::optional<std::string>& noColor,
                   const std::optional<std::string>& term);
// stylesAllowed for the process's standard output / standard error and its environment.
bool stdoutStyled();
bool stderrStyled();

// The text without its select-graphic-rendition sequences (ESC [ digits and semicolons m); everything else is kept.
std::string withoutStyles(std::string_view text);

}  // namespace base::console
