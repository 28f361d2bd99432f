#include <windows.h>

#include <cstdlib>
#include <mutex>

#include "base/console/Console.h"

namespace base::console {

namespace {

struct ConsoleState {
    HANDLE handle = nullptr;
    DWORD mode = 0;
    bool console = false;
};

ConsoleState output;
ConsoleState error;
UINT outputCodePage = 0;

// The handle's mode as found, with virtual-terminal processing turned on where the console takes it.
ConsoleState prepared(DWORD which) {
    ConsoleState state;
    state.handle = ::GetStdHandle(which);
    if (state.handle == nullptr || state.handle == INVALID_HANDLE_VALUE) return state;
    state.console = ::GetConsoleMode(state.handle, &state.mode) != 0;
    if (state.console && (state.mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
        ::SetConsoleMode(state.handle, state.mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    return state;
}

void restore() {
    for (const ConsoleState* state : {&output, &error}) {
        if (state->console) ::SetConsoleMode(state->handle, state->mode);
    }
    if (outputCodePage != 0) ::SetConsoleOutputCP(outputCodePage);
}

bool takesStyles(DWORD which) {
    DWORD mode = 0;
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0 &&
           (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace

void prepareConsole() {
    static std::once_flag once;
    std::call_once(once, [] {
        output = prepared(STD_OUTPUT_HANDLE);
        error = prepared(STD_ERROR_HANDLE);
        if (output.console || error.console) {
            const UINT found = ::GetConsoleOutputCP();
            if (found != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) outputCodePage = found;
        }
        std::atexit(restore);
    });
}

// Asked of the console itself each time: one that refused virtual-terminal processing, or that the program did not
// prepare, gets no style sequences.
bool stdoutTakesStyles() {
    return takesStyles(STD_OUTPUT_HANDLE);
}

bool stderrTakesStyles() {
    return takesStyles(STD_ERROR_HANDLE);
}

}  // namespace base::console
