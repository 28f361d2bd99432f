/*
 * Makes OutputFile's three descriptor calls with the C runtime's _wopen, _write and _close, so the
 * path stays wide and write's loop sees errno.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>

#include "base/fs/OutputFile.h"

namespace base::fs {

int OutputFile::openDescriptor(const std::filesystem::path& path) {
    // Without _O_BINARY the runtime would write each line feed as two bytes, CR and LF.
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

long long OutputFile::writeSome(int descriptor, const char* bytes, std::size_t size) {
    // A call writes at most what an unsigned int counts.
    return ::_write(descriptor, bytes, static_cast<unsigned int>(std::min<std::size_t>(size, 1u << 30)));
}

bool OutputFile::closeDescriptor(int descriptor) {
    return ::_close(descriptor) == 0;
}

}  // namespace base::fs
