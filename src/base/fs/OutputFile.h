#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

namespace base::fs {

// A file written front to back through its descriptor, without a stream's buffer or locale: one write call for a
// chunk, however small the file.
class OutputFile {
public:
    // The file created, or truncated when it exists; nothing when it cannot be made.
    static std::optional<OutputFile> create(const std::filesystem::path& path);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Closes the file if `close` was not called.
    ~OutputFile();

    // All the bytes at the end of the file; false when the system refused a write.
    bool write(const void* data, std::size_t size);
    // False when the file could not be closed (its last writes may be lost).
    bool close();

private:
    explicit OutputFile(int descriptor) : descriptor_(descriptor) {}

    // The system's calls (OutputFileSystem.cpp, OutputFileSystemWindows.cpp): the descriptor of the file created or
    // truncated, -1 when refused; the bytes of one write, negative when refused (errno EINTR: to be tried again);
    // whether the descriptor closed cleanly.
    static int openDescriptor(const std::filesystem::path& path);
    static long long writeSome(int descriptor, const char* bytes, std::size_t size);
    static bool closeDescriptor(int descriptor);

    int descriptor_;
};

}  // namespace base::fs
