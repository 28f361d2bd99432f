/*
 * Lists zip archives and unpacks them through the function table that zipLibrary() gives.
 * extractAll reads the whole directory, turns each name into a checked relative path, and only
 * then creates folders and files. An entry's position in the list is also its index in the
 * archive, which is how names, paths and data are matched. Handles are held by owners that release
 * them when an exception passes through.
 */
#include "base/zip/ZipExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "base/fs/Utf8Path.h"
#include "base/sys/PosixFiles.h"
#include "base/zip/ZipLibrary.h"

namespace base::zip {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zipLibrary().discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zipLibrary().fclose(file); }
};

// Closes the descriptor on the paths that leave by exception; a negative value means there is
// nothing to close.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

Archive openArchive(const std::filesystem::path& path) {
    int error = 0;
    zip_t* handle = zipLibrary().open(base::fs::utf8FromPath(path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!handle) {
        zip_error_t detail;
        zipLibrary().errorInitWithCode(&detail, error);
        // The message is copied into a string before errorFini, because the text from
        // errorStrerror may belong to `detail`.
        std::string message =
            "Cannot open zip archive " + base::fs::utf8FromPath(path) + ": " + zipLibrary().errorStrerror(&detail);
        zipLibrary().errorFini(&detail);
        throw ZipException(message);
    }
    return Archive(handle);
}

std::vector<ZipEntry> entriesOf(zip_t* archive) {
    const zip_int64_t count = zipLibrary().getNumEntries(archive, 0);
    if (count < 0) throw ZipException("Cannot read the zip directory");
    std::vector<ZipEntry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zipLibrary().statInit(&stat);
        if (zipLibrary().statIndex(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME)) {
            throw ZipException("Cannot read zip entry " + std::to_string(i));
        }
        ZipEntry entry;
        entry.name = stat.name;
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        entry.directory = !entry.name.empty() && entry.name.back() == '/';
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zipLibrary().fileGetExternalAttributes(archive, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) ==
                0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // Entries made on Unix keep their st_mode in the upper 16 bits: 0x81ED0000 gives
            // 0100755, a regular file with mode 0755.
            const unsigned unixMode = attributes >> 16;
            entry.symlink = (unixMode & S_IFMT) == S_IFLNK;
            if (S_ISDIR(unixMode)) entry.directory = true;
            // The mask drops write permission for group and others as well as the set-id and
            // sticky bits, so 0777 becomes 0755 and 0666 becomes 0644. With no permission bits at
            // all, the default of ZipEntry stays.
            if ((unixMode & 0777) != 0) entry.mode = unixMode & 0755;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Creates `folder` (relative, checked) below `root` one segment at a time; an existing segment must be a real folder.
void makeFolders(const std::filesystem::path& root, const std::filesystem::path& folder) {
    std::filesystem::path current = root;
    // An empty `folder`, as for a file at the top level, makes no round of this loop. `root`
    // itself is neither checked nor created.
    for (const auto& segment : folder) {
        current /= segment;
        struct stat info;
        // lstat does not follow links, so a symbolic link in the place of a segment is refused
        // even when it leads to a folder.
        if (::lstat(current.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) throw ZipEntryException("Not a folder: " + base::fs::utf8FromPath(current));
            continue;
        }
        if (::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST) {
            throw ZipEntryException("Cannot create folder " + base::fs::utf8FromPath(current) + ": " +
                                    std::strerror(errno));
        }
    }
}

void writeEntry(zip_t* archive, zip_uint64_t index, const ZipEntry& entry, const std::filesystem::path& target) {
    // Opened before the target, so an entry that cannot be opened leaves no empty file behind.
    std::unique_ptr<zip_file_t, EntryCloser> data(zipLibrary().fopenIndex(archive, index, 0));
    if (!data) throw ZipEntryException("Cannot read zip entry " + entry.name + ": " + zipLibrary().strerror(archive));
    Fd out;
    // O_EXCL makes an existing target an error, so a second entry of the same name fails instead
    // of replacing the first. The process's umask may take further bits from the mode.
    out.fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, entry.mode);
    if (out.fd < 0)
        throw ZipEntryException("Cannot create " + base::fs::utf8FromPath(target) + ": " + std::strerror(errno));
    char buffer[8192];
    while (true) {
        const zip_int64_t read = zipLibrary().fread(data.get(), buffer, sizeof buffer);
        if (read < 0)
            throw ZipEntryException("Cannot read zip entry " + entry.name + ": " +
                                    zipLibrary().fileStrerror(data.get()));
        if (read == 0) break;
        zip_int64_t written = 0;
        // write may take fewer bytes than asked, so the rest of the buffer is offered again until
        // all of it is out.
        while (written < read) {
            const ssize_t n = ::write(out.fd, buffer + written, static_cast<std::size_t>(read - written));
            if (n < 0) {
                if (errno == EINTR) continue;
                throw ZipEntryException("Cannot write " + base::fs::utf8FromPath(target) + ": " + std::strerror(errno));
            }
            written += n;
        }
    }
    // Closed by hand because some file systems report a failed write only now, and the destructor
    // would drop that error. The descriptor is set to -1 either way, so that the destructor does
    // not close a number that may already be in use again.
    if (::close(out.fd) != 0) {
        out.fd = -1;
        throw ZipEntryException("Cannot write " + base::fs::utf8FromPath(target) + ": " + std::strerror(errno));
    }
    out.fd = -1;
}

}  // namespace

std::filesystem::path checkedEntryPath(std::string_view name) {
    const std::string shown(name);
    auto refuse = [&](const char* why) { throw ZipEntryException("Unsafe zip entry \"" + shown + "\": " + why); };
    // Must come first: front() and back() below need at least one character.
    if (name.empty()) refuse("empty name");
    if (name.find('\0') != std::string_view::npos) refuse("NUL in name");
    if (name.find('\\') != std::string_view::npos) refuse("backslash in name");
    if (name.front() == '/') refuse("absolute path");
    if (name.size() >= 2 && name[1] == ':') refuse("drive letter");
    std::string_view rest = name;
    // Only one trailing slash is taken off: "a/b/" gives a/b, while "a//" leaves an empty segment
    // and is refused. A lone "/" was already refused as absolute, so `rest` is not empty here.
    if (rest.back() == '/') rest.remove_suffix(1);
    std::filesystem::path path;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = rest.find('/', start);
        const std::string_view segment =
            rest.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (segment.empty()) refuse("empty path segment");
        if (segment == "." || segment == "..") refuse("relative path segment");
        path /= base::fs::pathFromUtf8(segment);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return path;
}

// Names are returned as the archive holds them, without checkedEntryPath, and symbolic links are
// listed too.
std::vector<ZipEntry> listEntries(const std::filesystem::path& archive) {
    Archive handle = openArchive(archive);
    return entriesOf(handle.get());
}

void extractAll(const std::filesystem::path& archive, const std::filesystem::path& destination) {
    Archive handle = openArchive(archive);
    const std::vector<ZipEntry> entries = entriesOf(handle.get());
    std::vector<std::filesystem::path> paths;
    paths.reserve(entries.size());
    // A full pass over the entries before the first write, so one refused name or link leaves the
    // destination untouched. Errors in the second loop come later, and what was written by then
    // stays.
    for (const auto& entry : entries) {
        if (entry.symlink) throw ZipEntryException("Unsafe zip entry \"" + entry.name + "\": symbolic link");
        paths.push_back(checkedEntryPath(entry.name));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].directory) {
            makeFolders(destination, paths[i]);
            continue;
        }
        // Parent folders are made here because an archive need not have entries of its own for
        // them, or may list them after their files.
        makeFolders(destination, paths[i].parent_path());
        writeEntry(handle.get(), i, entries[i], destination / paths[i]);
    }
}

}  // namespace base::zip
