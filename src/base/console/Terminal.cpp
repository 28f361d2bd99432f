/*
 * Decides whether a standard stream gets style sequences, and strips them from text that must go
 * without. The stream has to be a terminal, its console has to draw the sequences and the
 * environment must not forbid them. The environment rules take their values as arguments, so they
 * can be applied without touching the real environment.
 */
#include "base/console/Terminal.h"

#include <cstdio>

#include "base/console/Console.h"
#include "base/sys/Environment.h"

#ifdef _WIN32
#include <io.h>
#define QEV_ISATTY _isatty
#define QEV_FILENO _fileno
#else
#include <unistd.h>
#define QEV_ISATTY isatty
#define QEV_FILENO fileno
#endif

namespace base::console {

namespace {

bool processStyles(bool streamIsTerminal) {
    return stylesAllowed(streamIsTerminal, sys::environmentValue("NO_COLOR"), sys::environmentValue("TERM"));
}

}  // namespace

bool isStderrTerminal() {
    return QEV_ISATTY(QEV_FILENO(stderr)) != 0;
}

bool isStdoutTerminal() {
    return QEV_ISATTY(QEV_FILENO(stdout)) != 0;
}

bool stylesAllowed(bool streamIsTerminal, const std::optional<std::string>& noColor,
                   const std::optional<std::string>& term) {
    if (!streamIsTerminal) return false;
    // NO_COLOR forbids styles with any non-empty value, even "0".
    if (noColor && !noColor->empty()) return false;
    return !(term && *term == "dumb");
}

bool stdoutStyled() {
    return processStyles(isStdoutTerminal() && stdoutTakesStyles());
}

bool stderrStyled() {
    return processStyles(isStderrTerminal() && stderrTakesStyles());
}

std::string withoutStyles(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            // Drops only digits and semicolons closed by 'm': ESC[1;31m goes, while ESC[2K is
            // copied through byte by byte.
            std::size_t end = i + 2;
            while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
            if (end < text.size() && text[end] == 'm') {
                i = end + 1;
                continue;
            }
        }
        result += text[i++];
    }
    return result;
}

}  // namespace base::console
