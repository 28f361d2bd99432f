#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>
#include <string_view>

#include "base/console/Console.h"
#include "base/console/ConsoleInput.h"
#include "base/console/WholeLetters.h"
#include "base/sys/WideText.h"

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

// The handle's mode as found.
ConsoleState asFound(DWORD which) {
    ConsoleState state;
    state.handle = ::GetStdHandle(which);
    if (state.handle == nullptr || state.handle == INVALID_HANDLE_VALUE) return state;
    state.console = ::GetConsoleMode(state.handle, &state.mode) != 0;
    return state;
}

// Virtual-terminal processing turned on where the console takes it.
void allowStyles(const ConsoleState& state) {
    if (state.console && (state.mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
        ::SetConsoleMode(state.handle, state.mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

void restore() {
    for (const ConsoleState* state : {&output, &error}) {
        if (state->console) ::SetConsoleMode(state->handle, state->mode);
    }
    if (outputCodePage != 0) ::SetConsoleOutputCP(outputCodePage);
}

// The bytes of a standard stream that is a console, written as UTF-16 text (WriteConsoleW) as they come: the C
// runtime would hand them to the console one byte at a time, each byte of a letter beyond ASCII then read on its
// own. Only the bytes of a letter not yet complete wait for the rest of it. Several threads write at once (progress
// lines beside warnings): the writer's lock holds each write's text together up to the console.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE handle) : letters_([handle](std::string_view text) { return write(handle, text); }) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return letters_.write(std::string_view(&byte, 1)) ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        return letters_.write(std::string_view(data, static_cast<std::size_t>(size))) ? size : 0;
    }
    int sync() override { return 0; }

private:
    static bool write(HANDLE handle, std::string_view letters) {
        const std::wstring text = base::sys::wideFromUtf8(letters);
        std::size_t done = 0;
        while (done < text.size()) {
            DWORD written = 0;
            const DWORD count = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 16384));
            if (!::WriteConsoleW(handle, text.data() + done, count, &written, nullptr) || written == 0) return false;
            done += written;
        }
        return true;
    }

    WholeLetterWriter letters_;
};

// A console's stream writes through a ConsoleBuffer, which stays for the life of the process (the streams are
// written to until its very end).
void writeThroughConsole(std::ostream& stream, const ConsoleState& state) {
    if (!state.console) return;
    stream.flush();
    stream.rdbuf(new ConsoleBuffer(state.handle));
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
        // Both modes are read before either changes: the two handles normally name one screen buffer, so a reading
        // after the first change would record that change. Each buffer then gets back the mode it had (one that both
        // handles name, the same mode twice).
        output = asFound(STD_OUTPUT_HANDLE);
        error = asFound(STD_ERROR_HANDLE);
        allowStyles(output);
        allowStyles(error);
        if (output.console || error.console) {
            const UINT found = ::GetConsoleOutputCP();
            if (found != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) outputCodePage = found;
        }
        writeThroughConsole(std::cout, output);
        writeThroughConsole(std::cerr, error);
        readConsoleInputAsUtf8(std::cin);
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
