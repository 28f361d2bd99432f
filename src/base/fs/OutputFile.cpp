/*
 * Keeps one descriptor per object and turns the system's partial writes into whole ones. A
 * descriptor of -1 means that the object owns no file, which a move and close both leave behind so
 * that the destructor closes nothing twice.
 */
#include "base/fs/OutputFile.h"

#include <cerrno>
#include <utility>

namespace base::fs {

std::optional<OutputFile> OutputFile::create(const std::filesystem::path& path) {
    const int descriptor = openDescriptor(path);
    if (descriptor < 0) return std::nullopt;
    return OutputFile(descriptor);
}

OutputFile::OutputFile(OutputFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

OutputFile::~OutputFile() {
    if (descriptor_ >= 0) closeDescriptor(descriptor_);
}

bool OutputFile::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // A call may take fewer bytes than offered: when 4 of 10 are taken, the next round offers
        // the other 6.
        const long long written = writeSome(descriptor_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool OutputFile::close() {
    return closeDescriptor(std::exchange(descriptor_, -1));
}

}  // namespace base::fs
