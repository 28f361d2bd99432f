/*
 * Makes OutputFile's three descriptor calls with POSIX open, write and close, leaving errno as
 * they set it for the retry in write.
 */
#include <fcntl.h>
#include <unistd.h>

#include "base/fs/OutputFile.h"

namespace base::fs {

int OutputFile::openDescriptor(const std::filesystem::path& path) {
    // The umask narrows 0666 for a new file; an existing one keeps its mode.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

long long OutputFile::writeSome(int descriptor, const char* bytes, std::size_t size) {
    return ::write(descriptor, bytes, size);
}

bool OutputFile::closeDescriptor(int descriptor) {
    return ::close(descriptor) == 0;
}

}  // namespace base::fs
