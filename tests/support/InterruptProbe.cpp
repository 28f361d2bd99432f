#include "support/InterruptProbe.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace qev::test {

bool canPressCtrlC() {
#ifdef _WIN32
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) ||
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
#else
    return true;
#endif
}

bool pressCtrlC() {
#ifdef _WIN32
    // A process may have been started with CTRL-C ignored: take it again.
    SetConsoleCtrlHandler(nullptr, FALSE);
    return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
#else
    return std::raise(SIGINT) == 0;
#endif
}

}  // namespace qev::test
