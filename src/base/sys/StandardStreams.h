#pragma once

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

namespace base::sys {

// The standard streams carry the program's bytes as they are. On Windows the C runtime's text mode would turn every
// "\n" written into "\r\n", and so each line separator "\r\n" into "\r\r\n", and would read each "\r\n" of
// standard input as "\n" and end it at the first CTRL-Z byte; elsewhere nothing changes.
inline void useStandardStreamsAsBytes() {
#ifdef _WIN32
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace base::sys
