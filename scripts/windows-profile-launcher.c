/* Runs a Windows program with USERPROFILE set to the value of QEV_WINE_USERPROFILE, and exits with its status.
 * Wine sets USERPROFILE to the prefix's own profile folder in every process it starts from Unix, whatever the Unix
 * environment holds; a process started from a Windows process takes its parent's environment as it is.
 * Usage: wine launcher.exe 'Z:\path\program.exe' arguments...
 * The rest of the launcher's command line, after its own name, is the program's command line as it came, so its
 * arguments reach the program with the quoting that wine gave them. CTRL-C on the console reaches the program; the
 * launcher itself waits on through it (its handler takes the event without ending it, and marks nothing that the
 * program inherits). Built by scripts/windows-test with the MinGW-w64 compiler. */
#include <windows.h>

#include "windows-command-line.h"

static BOOL WINAPI waitOn(DWORD event) {
    (void)event;
    return TRUE;
}

int wmain(void) {
    wchar_t profile[32768];
    DWORD length = GetEnvironmentVariableW(L"QEV_WINE_USERPROFILE", profile, sizeof profile / sizeof profile[0]);
    if (length == 0 || length >= sizeof profile / sizeof profile[0]) {
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), "launcher: QEV_WINE_USERPROFILE is not set\r\n", 44, &length, NULL);
        return 125;
    }
    SetEnvironmentVariableW(L"USERPROFILE", profile);
    SetEnvironmentVariableW(L"QEV_WINE_USERPROFILE", NULL);
    wchar_t* command = afterFirstArgument(GetCommandLineW());
    if (*command == 0) {
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), "launcher: no program to run\r\n", 29, &length, NULL);
        return 125;
    }
    SetConsoleCtrlHandler(waitOn, TRUE);
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) {
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), "launcher: cannot start the program\r\n", 36, &length, NULL);
        return 126;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    return (int)status;
}
