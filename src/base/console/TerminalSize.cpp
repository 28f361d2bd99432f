/*
 * Asks the system how wide the terminal is, trying standard error first and standard output
 * second; the first stream that reports a positive width decides.
 */
#include "base/console/TerminalSize.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace base::console {

std::optional<std::size_t> terminalColumns() {
#ifdef _WIN32
    for (DWORD which : {STD_ERROR_HANDLE, STD_OUTPUT_HANDLE}) {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(GetStdHandle(which), &info)) {
            // Both edges are inclusive, hence the 1: a window from column 0 to column 79 is 80
            // wide.
            auto width = info.srWindow.Right - info.srWindow.Left + 1;
            if (width > 0) return static_cast<std::size_t>(width);
        }
    }
#else
    for (int fd : {STDERR_FILENO, STDOUT_FILENO}) {
        winsize size{};
        if (isatty(fd) != 0 && ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    }
#endif
    return std::nullopt;
}

}  // namespace base::console
