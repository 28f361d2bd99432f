#pragma once

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

namespace base::sys {

// Standard output and standard error carry the program's bytes as written. On Windows the C runtime's text mode
// would turn every "\n" into "\r\n", and so each line separator "\r\n" into "\r\r\n"; elsewhere nothing changes.
inline void writeStandardStreamsAsBytes() {
#ifdef _WIN32
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace base::sys
