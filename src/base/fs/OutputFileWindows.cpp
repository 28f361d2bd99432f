/*
 * Implements OutputFile directly on the C runtime's descriptors. The object owns its descriptor
 * from create until close, a move or the destructor, and -1 stands for none.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/fs/OutputFile.h"

namespace base::fs {

std::optional<OutputFile> OutputFile::create(const std::filesystem::path& path) {
    const int descriptor =
        ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return std::nullopt;
    return OutputFile(descriptor);
}

OutputFile::OutputFile(OutputFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

OutputFile::~OutputFile() {
    if (descriptor_ >= 0) ::_close(descriptor_);
}

bool OutputFile::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    // Size 0 makes no call and succeeds. 3 GiB takes at least three rounds, since a part is at
    // most 1 GiB, and a short write only moves the start of the next part.
    while (size > 0) {
        // A call writes at most what an unsigned int counts.
        const auto part = static_cast<unsigned int>(std::min<std::size_t>(size, 1u << 30));
        const int written = ::_write(descriptor_, bytes, part);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool OutputFile::close() {
    // Given up before the result is known, so the destructor does not close the same number again.
    return ::_close(std::exchange(descriptor_, -1)) == 0;
}

}  // namespace base::fs
