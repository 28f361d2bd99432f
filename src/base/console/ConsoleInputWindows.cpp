#include <windows.h>

#include <istream>
#include <iterator>
#include <streambuf>
#include <string>

#include "base/console/ConsoleInput.h"
#include "base/sys/Interrupt.h"
#include "base/sys/WideText.h"

namespace base::console {

namespace {

// The text typed on a console as UTF-8: each ReadConsoleW's text converted as it comes (a line, on a console that
// reads whole lines), the first half of a letter beyond the 16-bit range kept for the read that brings the other.
class ConsoleInputBuffer : public std::streambuf {
public:
    explicit ConsoleInputBuffer(HANDLE handle) : handle_(handle) {}

protected:
    int_type underflow() override {
        if (gptr() == egptr() && !fill()) return traits_type::eof();
        return traits_type::to_int_type(*gptr());
    }

private:
    bool fill() {
        while (!ended_) {
            wchar_t read[4096];
            DWORD count = 0;
            const bool done = ::ReadConsoleW(handle_, read, static_cast<DWORD>(std::size(read)), &count, nullptr) != 0;
            // CTRL-C or CTRL-BREAK ended the read: an interrupt, never the end of the input.
            if (done ? count == 0 : ::GetLastError() == ERROR_OPERATION_ABORTED) {
                base::sys::onInterruptedConsoleRead();
                continue;
            }
            if (!done) {
                ended_ = true;
                break;
            }
            // A read that begins with CTRL-Z ends the input, as in the console's ReadFile that the runtime calls.
            DWORD mode = 0;
            if (read[0] == L'\x1a' && ::GetConsoleMode(handle_, &mode) && (mode & ENABLE_PROCESSED_INPUT) != 0) {
                ended_ = true;
                break;
            }
            std::wstring text = std::move(highSurrogate_);
            highSurrogate_.clear();
            text.append(read, count);
            if (text.back() >= 0xD800 && text.back() <= 0xDBFF) {
                highSurrogate_ = text.back();
                text.pop_back();
            }
            if (text.empty()) continue;
            bytes_ = base::sys::utf8FromWide(text);
            setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
            return true;
        }
        if (!highSurrogate_.empty()) {
            bytes_ = base::sys::utf8FromWide(highSurrogate_);  // a half alone: U+FFFD
            highSurrogate_.clear();
            setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
            return true;
        }
        return false;
    }

    HANDLE handle_;
    std::wstring highSurrogate_;
    std::string bytes_;
    bool ended_ = false;
};

}  // namespace

// The buffer stays for the life of the process, as the output streams' do.
void readConsoleInputAsUtf8(std::istream& stream) {
    const HANDLE handle = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ::GetConsoleMode(handle, &mode) == 0) return;
    stream.rdbuf(new ConsoleInputBuffer(handle));
}

}  // namespace base::console
