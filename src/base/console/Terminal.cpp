#include "base/console/Terminal.h"

#include <cstdio>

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

bool isStderrTerminal() {
    return QEV_ISATTY(QEV_FILENO(stderr)) != 0;
}

bool isStdoutTerminal() {
    return QEV_ISATTY(QEV_FILENO(stdout)) != 0;
}

}  // namespace base::console
