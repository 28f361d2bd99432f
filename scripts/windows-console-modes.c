/* Runs a Windows program on the launcher's console and fails when the program leaves the console as it did not find
 * it: the modes of the standard output's and standard error's screen buffers, and the output code page, are read
 * before the program starts and after it ends, and printed.
 * Usage: wine console-modes.exe 'Z:\path\program.exe' arguments...
 * The exit status is the program's, or 3 when the console differs after it (2 without a console to read).
 * Built by scripts/windows-test with the MinGW-w64 compiler. */
#include <stdio.h>
#include <windows.h>

#include "windows-command-line.h"

struct Console {
    DWORD output, error;
    UINT codePage;
};

static BOOL readConsole(struct Console* console) {
    console->codePage = GetConsoleOutputCP();
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &console->output) &&
           GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &console->error) && console->codePage != 0;
}

static void print(const char* when, const struct Console* console) {
    char line[128];
    DWORD written;
    int length = snprintf(line, sizeof line, "console-modes: %s: output 0x%lx, error 0x%lx, code page %u\r\n", when,
                          (unsigned long)console->output, (unsigned long)console->error, console->codePage);
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, (DWORD)length, &written, NULL);
}

int wmain(void) {
    struct Console before, after;
    if (!readConsole(&before)) {
        fprintf(stderr, "console-modes: the standard output and error are not a console\n");
        return 2;
    }
    print("before", &before);
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(NULL, afterFirstArgument(GetCommandLineW()), NULL, NULL, TRUE, 0, NULL, NULL, &startup,
                        &process)) {
        fprintf(stderr, "console-modes: cannot start the program\n");
        return 126;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    if (!readConsole(&after)) return 2;
    print("after", &after);
    if (after.output != before.output || after.error != before.error || after.codePage != before.codePage) return 3;
    return (int)status;
}
