/*
 * Puts a std::istream over a POSIX descriptor. openFileInput opens the descriptor and hands it to
 * a FileInput, whose buffer owns it and closes it. Small reads are served from memory that
 * underflow refills, while large ones go straight to the caller. The descriptor's offset stands
 * just past the buffered bytes, and both seeking and large reads rely on that. regularFileSize
 * works by path alone and opens nothing.
 */
#include "base/fs/FileInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <streambuf>
#include <vector>

namespace base::fs {

namespace {

// A file read through its descriptor.
class FileReadBuffer final : public std::streambuf {
public:
    explicit FileReadBuffer(int fd) : fd_(fd) {}
    ~FileReadBuffer() override { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    FileReadBuffer(const FileReadBuffer&) = delete;
    FileReadBuffer& operator=(const FileReadBuffer&) = delete;

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        // Allocated at the first refill, so a stream read only in large pieces never pays for it.
        if (buffer_.empty()) buffer_.resize(BufferSize);
        const std::streamsize got = readSome(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        if (got == 0) return traits_type::eof();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

    std::streamsize xsgetn(char* out, std::streamsize n) override {
        std::streamsize done = 0;
        if (const std::streamsize held = egptr() - gptr(); held > 0) {
            done = std::min(held, n);
            traits_type::copy(out, gptr(), static_cast<std::size_t>(done));
            gbump(static_cast<int>(done));
        }
        // Bytes can still be missing here only once the buffer is drained, so the descriptor
        // continues exactly where it ended. With 100 bytes held and 10000 asked for, the other
        // 9900 are read directly.
        if (n - done >= static_cast<std::streamsize>(BufferSize)) {
            while (done < n) {
                const std::streamsize got = readSome(out + done, n - done);
                // The end of the file: the short count tells the stream.
                if (got == 0) break;
                done += got;
            }
            return done;
        }
        return done + std::streambuf::xsgetn(out + done, n - done);
    }

    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        // The descriptor is ahead of the reader by the unread bytes: with 8192 buffered from the
        // start and 100 of them read, an offset of 0 becomes -8092 and lands at 100.
        if (dir == std::ios_base::cur) off -= egptr() - gptr();
        const int whence = dir == std::ios_base::beg ? SEEK_SET : dir == std::ios_base::cur ? SEEK_CUR : SEEK_END;
        const off_t at = ::lseek(fd_, static_cast<off_t>(off), whence);
        if (at < 0) return pos_type(off_type(-1));
        // Dropped only after the seek succeeded, so that the next read refills from the new
        // position. Asking for the position comes through here too and also empties the buffer.
        setg(nullptr, nullptr, nullptr);
        return pos_type(static_cast<off_type>(at));
    }

    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

private:
    static constexpr std::size_t BufferSize = 8192;

    // At most `n` bytes, 0 at the end; a failure throws, which the stream takes as its bad state.
    std::streamsize readSome(char* out, std::streamsize n) {
        for (;;) {
            const ssize_t got = ::read(fd_, out, static_cast<std::size_t>(n));
            if (got >= 0) return static_cast<std::streamsize>(got);
            if (errno != EINTR) throw std::ios_base::failure("cannot read the file");
        }
    }

    int fd_;
    std::vector<char> buffer_;
};

// An input stream that owns its buffer.
class FileInput final : public std::istream {
public:
    // The base is built before buffer_, so it starts without a buffer; setting it here also clears
    // the bad state that a null one leaves.
    explicit FileInput(int fd) : std::istream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

private:
    FileReadBuffer buffer_;
};
}  // namespace

std::unique_ptr<std::istream> openFileInput(const std::string& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    return std::make_unique<FileInput>(fd);
}

std::optional<std::uintmax_t> regularFileSize(const std::string& path) {
    // Without a path object, whose parse of the text costs more than the call.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<std::uintmax_t>(status.st_size);
}

}  // namespace base::fs
