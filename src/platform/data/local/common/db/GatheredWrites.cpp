#include "platform/data/local/common/db/GatheredWrites.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif
#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::platform::data::local::common::db {

namespace {

// One open file: the default layer's file follows this header in the memory the engine gives the layer.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool log;            // a write-ahead log: its frames are gathered
    bool database;       // a main database file: the pages of a checkpoint are gathered
    bool checkpointing;  // between the engine's checkpoint start and end
    bool commitFrame;    // the last write was the header of a commit frame: its page ends the commit
    char* buffer;
    int length;
    sqlite3_int64 start;
    int deferred;      // the outcome of a gathered write that failed, reported by the next call that can fail
    File** gatheredIn;  // the thread's slot that names this file while it holds gathered bytes
    int descriptor;     // the default layer's descriptor of the file, when known; else -1
    int fetchedBytes;   // the size of the pages the engine takes from the file's mapping
    char* mapping;      // the engine's mapping of the file from its start, as its pages show; else null
    char* mappedTo;     // the end of the last of its pages fetched so far: the mapping reaches at least that far
    char* releasedFrom;  // pages of the mapping the engine let go of, side by side: [releasedFrom, releasedTo)
    char* releasedTo;
    sqlite3_int64 mappedSize;  // the file's size when its mapping was first read through; -1 when unknown
    sqlite3_int64 logSize;     // a log's size as last seen or grown to through this file; it may have shrunk since
};

static_assert(sizeof(File) % 8 == 0);

// The log of this thread that holds gathered frames, if any. An engine connection is used by one thread at a time,
// and ends each transaction with calls on its files on that thread, so a log is named by one slot at most. (The
// pages of a checkpoint are written before its end, on the database file itself.)
thread_local File* gathering = nullptr;

// Whether a file of the layer could not be opened on this thread because the process or the system had no
// descriptor left, since the last takeFilesRanOut.
thread_local bool filesRanOut = false;

// Notes a failed open of the layer below, from the error it left.
void noteFailedOpen(int code) {
    if (code == SQLITE_OK) return;
    if (errno == EMFILE || errno == ENFILE) filesRanOut = true;
}

sqlite3_vfs* below(sqlite3_vfs* layer) {
    return static_cast<sqlite3_vfs*>(layer->pAppData);
}

File* of(sqlite3_file* file) {
    return reinterpret_cast<File*>(file);
}

const sqlite3_io_methods* methodsOf(File* file) {
    return file->real->pMethods;
}

// Gathered writes from this size on are sent to the disk right away.
constexpr int startWritingFrom = 64 << 10;

// A log grows to this size first, then doubles up to `logGrowth`, then grows by `logGrowth` at a time: the first
// commit of a run syncs no megabyte of zeros with its frames, and a long run grows its log as often as before.
constexpr std::int64_t firstLogSize = 64 << 10;
constexpr std::int64_t logGrowth = 1 << 20;

}  // namespace

std::int64_t grownLogSize(std::int64_t end) {
    std::int64_t size = firstLogSize;
    while (size < end) size = size < logGrowth ? size * 2 : (end + logGrowth - 1) / logGrowth * logGrowth;
    return size;
}

namespace {

// Before a write that ends at `end`: a log shorter than that is first grown with zeros to `grownLogSize(end)`, so
// that the syncs of the frames written into it sync no change of its size as well (on ext4 a sync of 32 KiB appended
// took 340 us, of the same written in place 190 us). Recovery takes the frames up to the first that does not check,
// as with the older frames a log that started over keeps after its end; zeros never check. Growing is only a help:
// when it fails (a full disk, a limit on the file's size), the write goes ahead as it would have.
void growLog(File* file, sqlite3_int64 end) {
    if (!file->log || end <= file->logSize) return;
    sqlite3_int64 size = 0;
    if (methodsOf(file)->xFileSize(file->real, &size) != SQLITE_OK) return;
    if (size < end) {
        // In writes the default layer takes whole (see gatheredWriteBytes).
        constexpr sqlite3_int64 step = 64 << 10;
        static const std::vector<char> zeros(static_cast<std::size_t>(step));
        const sqlite3_int64 grown = grownLogSize(end);
        for (sqlite3_int64 at = size; at < grown;) {
            const auto amount = static_cast<int>(std::min(grown - at, step - at % step));
            if (methodsOf(file)->xWrite(file->real, zeros.data(), amount, at) != SQLITE_OK) return;
            at += amount;
        }
        size = grown;
    }
    file->logSize = size;
}

// Writes what the file gathered.
int flush(File* file) {
    if (file->length == 0) return SQLITE_OK;
    growLog(file, file->start + file->length);
    const int code = methodsOf(file)->xWrite(file->real, file->buffer, file->length, file->start);
#ifdef SYNC_FILE_RANGE_WRITE
    // The disk starts on a large write at once, instead of idling until the sync that follows it.
    if (code == SQLITE_OK && file->descriptor >= 0 && file->length >= startWritingFrom) {
        ::sync_file_range(file->descriptor, file->start, file->length, SYNC_FILE_RANGE_WRITE);
    }
#endif
    file->length = 0;
    if (file->gatheredIn != nullptr) {
        *file->gatheredIn = nullptr;
        file->gatheredIn = nullptr;
    }
    if (code != SQLITE_OK && file->deferred == SQLITE_OK) file->deferred = code;
    return code;
}

void release(File* file) {
    sqlite3_free(file->buffer);
    file->buffer = nullptr;
}

// Before any call but a gathered write: the frames this thread gathered reach their log, and the file's own
// gathered bytes reach it.
void settle(File* file = nullptr) {
    if (gathering != nullptr) flush(gathering);
    if (file != nullptr) flush(file);
}

// The failure of an earlier gathered write of this file, once.
int takeDeferred(File* file) {
    const int code = file->deferred;
    file->deferred = SQLITE_OK;
    return code;
}

// A read through the file's mapping leaves its pages mapped until the mapping goes: a blob of a gigabyte read once
// kept a gigabyte of the file counted in the process's memory, once for each connection that read it. Runs of pages
// the engine let go of are unmapped from this size on, with the rest of the blocks of 2 MiB they touch (the
// system maps the neighbours of a page read with it); the next read of a page maps it again from the file cache.
// The mapping is shared and read-only, so that nothing but the page table entries goes.
constexpr std::ptrdiff_t unmapReleasedFrom = 1 << 20;

void forgetReleased(File* file) {
    file->releasedFrom = file->releasedTo = nullptr;
}

// The engine unmaps the file, or maps it again elsewhere: no address of the old mapping may be used.
void forgetMapping(File* file) {
    forgetReleased(file);
    file->mapping = file->mappedTo = nullptr;
    file->mappedSize = -1;
}

void unmapReleased(File* file) {
#ifdef MADV_DONTNEED
    constexpr std::uintptr_t unmapAligned = 2 << 20;
    static const auto systemPage = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto address = [](const char* at) { return reinterpret_cast<std::uintptr_t>(at); };
    // Never beyond the pages known to be mapped: what lies around the mapping is other memory.
    const auto from = std::max(address(file->releasedFrom) / unmapAligned * unmapAligned,
                               (address(file->mapping) + systemPage - 1) / systemPage * systemPage);
    const auto to = std::min((address(file->releasedTo) + unmapAligned - 1) / unmapAligned * unmapAligned,
                             address(file->mappedTo) / systemPage * systemPage);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#endif
    forgetReleased(file);
}

bool gathers(const File* file) {
    return file->log || (file->database && file->checkpointing);
}

int fileClose(sqlite3_file* handle) {
    auto* file = of(handle);
    settle(file);
    forgetMapping(file);
    release(file);
    const int deferred = takeDeferred(file);
    const int code = methodsOf(file)->xClose(file->real);
    return deferred != SQLITE_OK ? deferred : code;
}

int fileRead(sqlite3_file* handle, void* data, int amount, sqlite3_int64 offset) {
    auto* file = of(handle);
    settle(file);
    if (file->deferred != SQLITE_OK) return takeDeferred(file);
    return methodsOf(file)->xRead(file->real, data, amount, offset);
}

int fileWrite(sqlite3_file* handle, const void* data, int amount, sqlite3_int64 offset) {
    auto* file = of(handle);
    if (gathering != nullptr && gathering != file) flush(gathering);
    if (file->deferred != SQLITE_OK) return takeDeferred(file);
    if (!gathers(file)) return methodsOf(file)->xWrite(file->real, data, amount, offset);
    if (file->length > 0 && (offset != file->start + file->length || file->length + amount > gatheredWriteBytes)) {
        if (flush(file) != SQLITE_OK) return takeDeferred(file);
    }
    if (file->buffer == nullptr && amount < gatheredWriteBytes) {
        file->buffer = static_cast<char*>(sqlite3_malloc(gatheredWriteBytes));
    }
    if (file->buffer == nullptr || amount >= gatheredWriteBytes) {
        file->commitFrame = false;
        return methodsOf(file)->xWrite(file->real, data, amount, offset);
    }
    if (file->length == 0) file->start = offset;
    std::memcpy(file->buffer + file->length, data, static_cast<std::size_t>(amount));
    file->length += amount;
    if (file->log && file->gatheredIn == nullptr) {
        gathering = file;
        file->gatheredIn = &gathering;
    }
    if (file->log) {
        // A frame is its header of 24 bytes and then its page; a commit frame's header names the database's size
        // in pages after the commit. The frames of a commit are written before the engine publishes it.
        if (file->commitFrame) {
            file->commitFrame = false;
            const int code = flush(file);
            release(file);
            if (code != SQLITE_OK) return takeDeferred(file);
        } else if (amount == 24) {
            const auto* header = static_cast<const unsigned char*>(data);
            file->commitFrame = (header[4] | header[5] | header[6] | header[7]) != 0;
        }
    }
    return SQLITE_OK;
}

int fileTruncate(sqlite3_file* handle, sqlite3_int64 size) {
    auto* file = of(handle);
    settle(file);
    if (file->deferred != SQLITE_OK) return takeDeferred(file);
    file->logSize = std::min(file->logSize, size);
    return methodsOf(file)->xTruncate(file->real, size);
}

int fileSync(sqlite3_file* handle, int flags) {
    auto* file = of(handle);
    settle(file);
    release(file);
    if (file->deferred != SQLITE_OK) return takeDeferred(file);
    return methodsOf(file)->xSync(file->real, flags);
}

int fileSize(sqlite3_file* handle, sqlite3_int64* size) {
    auto* file = of(handle);
    settle(file);
    if (file->deferred != SQLITE_OK) return takeDeferred(file);
    return methodsOf(file)->xFileSize(file->real, size);
}

int fileLock(sqlite3_file* handle, int level) {
    settle(of(handle));
    return methodsOf(of(handle))->xLock(of(handle)->real, level);
}

int fileUnlock(sqlite3_file* handle, int level) {
    settle(of(handle));
    return methodsOf(of(handle))->xUnlock(of(handle)->real, level);
}

int fileCheckReservedLock(sqlite3_file* handle, int* reserved) {
    settle(of(handle));
    return methodsOf(of(handle))->xCheckReservedLock(of(handle)->real, reserved);
}

int fileControl(sqlite3_file* handle, int op, void* argument) {
    auto* file = of(handle);
    settle(file);
    if (op == SQLITE_FCNTL_MMAP_SIZE) forgetMapping(file);  // the file is mapped again
    if (file->database && op == SQLITE_FCNTL_CKPT_START) file->checkpointing = true;
    if (file->database && op == SQLITE_FCNTL_CKPT_DONE) {
        // Before the engine records the pages as copied; a failed write fails the checkpoint's next call.
        file->checkpointing = false;
        flush(file);
        release(file);
    }
    return methodsOf(file)->xFileControl(file->real, op, argument);
}

int fileSectorSize(sqlite3_file* handle) {
    return methodsOf(of(handle))->xSectorSize(of(handle)->real);
}

int fileDeviceCharacteristics(sqlite3_file* handle) {
    return methodsOf(of(handle))->xDeviceCharacteristics(of(handle)->real);
}

int fileShmMap(sqlite3_file* handle, int region, int size, int extend, void volatile** memory) {
    settle(of(handle));
    // The first map of a file's shared memory opens its file.
    const int code = methodsOf(of(handle))->xShmMap(of(handle)->real, region, size, extend, memory);
    if ((code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_IOERR) noteFailedOpen(code);
    return code;
}

int fileShmLock(sqlite3_file* handle, int offset, int n, int flags) {
    settle(of(handle));
    return methodsOf(of(handle))->xShmLock(of(handle)->real, offset, n, flags);
}

void fileShmBarrier(sqlite3_file* handle) {
    settle(of(handle));
    methodsOf(of(handle))->xShmBarrier(of(handle)->real);
}

int fileShmUnmap(sqlite3_file* handle, int remove) {
    settle(of(handle));
    return methodsOf(of(handle))->xShmUnmap(of(handle)->real, remove);
}

int fileFetch(sqlite3_file* handle, sqlite3_int64 offset, int amount, void** page) {
    auto* file = of(handle);
    settle(file);
    const int code = methodsOf(file)->xFetch(file->real, offset, amount, page);
    if (code != SQLITE_OK || *page == nullptr) return code;
    auto* mapping = static_cast<char*>(*page) - offset;
    if (mapping != file->mapping) {
        forgetMapping(file);
        file->mapping = mapping;
        if (methodsOf(file)->xFileSize(file->real, &file->mappedSize) != SQLITE_OK) file->mappedSize = -1;
    }
    file->mappedTo = std::max(file->mappedTo, static_cast<char*>(*page) + amount);
    file->fetchedBytes = amount;
    return code;
}

int fileUnfetch(sqlite3_file* handle, sqlite3_int64 offset, void* page) {
    auto* file = of(handle);
    settle(file);
    if (page == nullptr) {
        // Without a page the engine unmaps the file, so that its next read maps it as it is now: at the start of
        // each read after another connection's commit. A file of the same size would be mapped as it is, and the
        // mapping shows the file's current bytes (it is shared), so it stays; unmapping a mapping of many megabytes
        // per commit cost more than the commit.
        sqlite3_int64 size = -1;
        if (file->mapping != nullptr && file->mappedSize >= 0 &&
            methodsOf(file)->xFileSize(file->real, &size) == SQLITE_OK && size == file->mappedSize) {
            return SQLITE_OK;
        }
        forgetMapping(file);
    }
    const int code = methodsOf(file)->xUnfetch(file->real, offset, page);
    if (page == nullptr || code != SQLITE_OK) return code;
    auto* at = static_cast<char*>(page);
    if (at != file->releasedTo) {
        if (file->releasedTo - file->releasedFrom >= unmapReleasedFrom) unmapReleased(file);
        file->releasedFrom = at;
    }
    file->releasedTo = at + file->fetchedBytes;
    if (file->releasedTo - file->releasedFrom >= unmapReleasedFrom) unmapReleased(file);
    return code;
}

// For files of a default layer that keeps to the first version of the methods (without shared memory or mapping).
const sqlite3_io_methods methodsV1 = {
    1,          fileClose, fileRead,  fileWrite,        fileTruncate,         fileSync,
    fileSize,   fileLock,  fileUnlock, fileCheckReservedLock, fileControl, fileSectorSize,
    fileDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const sqlite3_io_methods methodsV2 = {
    2,          fileClose, fileRead,  fileWrite,        fileTruncate,         fileSync,
    fileSize,   fileLock,  fileUnlock, fileCheckReservedLock, fileControl, fileSectorSize,
    fileDeviceCharacteristics, fileShmMap, fileShmLock, fileShmBarrier, fileShmUnmap, nullptr, nullptr};
const sqlite3_io_methods methodsV3 = {
    3,          fileClose, fileRead,  fileWrite,        fileTruncate,         fileSync,
    fileSize,   fileLock,  fileUnlock, fileCheckReservedLock, fileControl, fileSectorSize,
    fileDeviceCharacteristics, fileShmMap, fileShmLock, fileShmBarrier, fileShmUnmap, fileFetch, fileUnfetch};

// The descriptor of a file of SQLite's own default layer, which keeps its methods, its layer and then (after the
// record of its locks) the descriptor first in its file; -1 unless that descriptor is the named file's.
int descriptorOf(sqlite3_vfs* base, sqlite3_file* real, const char* name) {
    if (name == nullptr || std::strcmp(base->zName, "unix") != 0) return -1;
    struct Head {
        const sqlite3_io_methods* methods;
        sqlite3_vfs* layer;
        void* locks;
        int descriptor;
    };
    if (base->szOsFile < static_cast<int>(sizeof(Head))) return -1;
    Head head{};
    std::memcpy(&head, real, sizeof(Head));
    if (head.methods != real->pMethods || head.layer != base || head.descriptor < 0) return -1;
    struct stat opened {};
    struct stat named {};
    if (::fstat(head.descriptor, &opened) != 0 || ::stat(name, &named) != 0) return -1;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino ? head.descriptor : -1;
}

int layerOpen(sqlite3_vfs* layer, const char* name, sqlite3_file* handle, int flags, int* outFlags) {
    auto* file = of(handle);
    std::memset(file, 0, sizeof(File));
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int code = below(layer)->xOpen(below(layer), name, file->real, flags, outFlags);
    noteFailedOpen(code);
    if (file->real->pMethods == nullptr) return code;
    file->log = (flags & SQLITE_OPEN_WAL) != 0;
    file->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->descriptor = descriptorOf(below(layer), file->real, name);
    const int version = file->real->pMethods->iVersion;
    file->base.pMethods = version >= 3 ? &methodsV3 : version == 2 ? &methodsV2 : &methodsV1;
    return code;
}

int layerDelete(sqlite3_vfs* layer, const char* name, int syncFolder) {
    settle();
    return below(layer)->xDelete(below(layer), name, syncFolder);
}

int layerAccess(sqlite3_vfs* layer, const char* name, int flags, int* result) {
    return below(layer)->xAccess(below(layer), name, flags, result);
}

int layerFullPathname(sqlite3_vfs* layer, const char* name, int size, char* out) {
    return below(layer)->xFullPathname(below(layer), name, size, out);
}

void* layerDlOpen(sqlite3_vfs* layer, const char* name) {
    return below(layer)->xDlOpen(below(layer), name);
}

void layerDlError(sqlite3_vfs* layer, int size, char* message) {
    below(layer)->xDlError(below(layer), size, message);
}

void (*layerDlSym(sqlite3_vfs* layer, void* library, const char* symbol))(void) {
    return below(layer)->xDlSym(below(layer), library, symbol);
}

void layerDlClose(sqlite3_vfs* layer, void* library) {
    below(layer)->xDlClose(below(layer), library);
}

int layerRandomness(sqlite3_vfs* layer, int size, char* out) {
    return below(layer)->xRandomness(below(layer), size, out);
}

int layerSleep(sqlite3_vfs* layer, int microseconds) {
    return below(layer)->xSleep(below(layer), microseconds);
}

int layerCurrentTime(sqlite3_vfs* layer, double* now) {
    return below(layer)->xCurrentTime(below(layer), now);
}

int layerGetLastError(sqlite3_vfs* layer, int size, char* message) {
    return below(layer)->xGetLastError(below(layer), size, message);
}

int layerCurrentTimeInt64(sqlite3_vfs* layer, sqlite3_int64* now) {
    return below(layer)->xCurrentTimeInt64(below(layer), now);
}

int layerSetSystemCall(sqlite3_vfs* layer, const char* name, sqlite3_syscall_ptr call) {
    return below(layer)->xSetSystemCall(below(layer), name, call);
}

sqlite3_syscall_ptr layerGetSystemCall(sqlite3_vfs* layer, const char* name) {
    return below(layer)->xGetSystemCall(below(layer), name);
}

const char* layerNextSystemCall(sqlite3_vfs* layer, const char* name) {
    return below(layer)->xNextSystemCall(below(layer), name);
}

}  // namespace

bool takeFilesRanOut() {
    return std::exchange(filesRanOut, false);
}

const char* gatheringFileLayer() {
    static const char* const name = [] {
        static sqlite3_vfs layer{};
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (base == nullptr) return static_cast<const char*>(nullptr);
        layer.iVersion = std::min(base->iVersion, 3);
        layer.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
        layer.mxPathname = base->mxPathname;
        layer.zName = "qev-gathering";
        layer.pAppData = base;
        layer.xOpen = layerOpen;
        layer.xDelete = layerDelete;
        layer.xAccess = layerAccess;
        layer.xFullPathname = layerFullPathname;
        layer.xDlOpen = base->xDlOpen ? layerDlOpen : nullptr;
        layer.xDlError = base->xDlError ? layerDlError : nullptr;
        layer.xDlSym = base->xDlSym ? layerDlSym : nullptr;
        layer.xDlClose = base->xDlClose ? layerDlClose : nullptr;
        layer.xRandomness = layerRandomness;
        layer.xSleep = layerSleep;
        layer.xCurrentTime = layerCurrentTime;
        layer.xGetLastError = layerGetLastError;
        if (layer.iVersion >= 2) layer.xCurrentTimeInt64 = base->xCurrentTimeInt64 ? layerCurrentTimeInt64 : nullptr;
        if (layer.iVersion >= 3) {
            layer.xSetSystemCall = base->xSetSystemCall ? layerSetSystemCall : nullptr;
            layer.xGetSystemCall = base->xGetSystemCall ? layerGetSystemCall : nullptr;
            layer.xNextSystemCall = base->xNextSystemCall ? layerNextSystemCall : nullptr;
        }
        if (sqlite3_vfs_register(&layer, 0) != SQLITE_OK) return static_cast<const char*>(nullptr);
        return layer.zName;
    }();
    return name;
}

bool readsAsDatabase(const std::string& file) {
    static constexpr char header[] = "SQLite format 3";  // with its ending zero, the first bytes of such a file
    char first[sizeof header] = {};
#ifdef _WIN32
    FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return false;
    const bool read = std::fread(first, 1, sizeof first, in) == sizeof first;
    std::fclose(in);
#else
    // A plain read: the caller reads no file that a connection of this process holds (its close would let go of
    // their locks).
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool read = ::pread(descriptor, first, sizeof first, 0) == static_cast<ssize_t>(sizeof first);
    ::close(descriptor);
#endif
    return read && std::memcmp(first, header, sizeof header) == 0;
}

}  // namespace ostrel::platform::data::local::common::db
