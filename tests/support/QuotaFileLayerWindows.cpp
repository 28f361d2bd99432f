#include <sqlite3.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "QuotaFileLayer.h"

namespace qev::test {

namespace {

using Write = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);

// The layer's state for the whole process: the engine calls the replacement on any of its threads.
struct State {
    std::mutex mutex;  // held from the check of a write of the folder to its end, so that the quota holds
    std::filesystem::path folder;
    std::wstring folderName;  // the folder as the system names it from a handle (finalName)
    std::optional<std::int64_t> quota;
    std::atomic<bool> active{false};
    std::atomic<std::int64_t> written{0};
    std::atomic<std::int64_t> refused{0};
    sqlite3_vfs* files = nullptr;
    Write write = nullptr;
};

State& state() {
    static State one;
    return one;
}

// The path of an open file or folder, as the system names it: the same form for every handle of one file.
std::wstring finalName(HANDLE handle) {
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(length + 1);
    }
}

bool sameName(const std::wstring& one, const std::wstring& other) {
    return ::CompareStringOrdinal(one.data(), static_cast<int>(one.size()), other.data(),
                                  static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

// The sizes of the folder's files added up.
std::int64_t usedIn(const std::filesystem::path& folder) {
    std::int64_t used = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        WIN32_FILE_ATTRIBUTE_DATA entry{};
        if (!::GetFileAttributesExW(it->path().c_str(), GetFileExInfoStandard, &entry) ||
            (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            continue;
        }
        used += static_cast<std::int64_t>((std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow);
    }
    return used;
}

struct Seen {
    bool inside = false;    // the handle's file is one of the folder's
    std::int64_t size = 0;  // its size
    std::int64_t used = 0;  // the sizes of the folder's files added up
};

Seen look(const State& layer, HANDLE file) {
    Seen seen;
    LARGE_INTEGER size{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size)) return seen;
    const auto name = finalName(file);
    const auto slash = name.find_last_of(L'\\');
    if (slash == std::wstring::npos || !sameName(name.substr(0, slash), layer.folderName)) return seen;
    seen.inside = true;
    seen.size = size.QuadPart;
    seen.used = usedIn(layer.folder);
    return seen;
}

// The engine's writes: at the offset of `overlapped`, or at the handle's position without one.
BOOL WINAPI quotaWrite(HANDLE file, LPCVOID data, DWORD amount, LPDWORD wrote, LPOVERLAPPED overlapped) {
    auto& layer = state();
    if (!layer.active.load()) return layer.write(file, data, amount, wrote, overlapped);
    {
        std::unique_lock lock(layer.mutex);
        const auto seen = look(layer, file);
        if (seen.inside) {
            bool full = false;
            if (layer.quota) {
                std::int64_t at = 0;
                if (overlapped != nullptr) {
                    at = static_cast<std::int64_t>((std::uint64_t{overlapped->OffsetHigh} << 32) | overlapped->Offset);
                } else {
                    LARGE_INTEGER position{};
                    ::SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT);
                    at = position.QuadPart;
                }
                const std::int64_t growth = std::max<std::int64_t>(0, at + std::int64_t{amount} - seen.size);
                full = seen.used + growth > *layer.quota;
            }
            if (!full) {
                const BOOL done = layer.write(file, data, amount, wrote, overlapped);
                const DWORD error = ::GetLastError();
                if (done && wrote != nullptr) layer.written += *wrote;
                lock.unlock();
                ::SetLastError(error);
                return done;
            }
            ++layer.refused;
            if (wrote != nullptr) *wrote = 0;
            lock.unlock();
            // As a full disk refuses it: the engine reports SQLITE_FULL.
            ::SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
    }
    return layer.write(file, data, amount, wrote, overlapped);
}

}  // namespace

QuotaFileLayer::QuotaFileLayer(std::filesystem::path folder) {
    auto& layer = state();
    if (layer.active.load()) throw std::logic_error("Another quota file layer is active");
    auto* files = sqlite3_vfs_find(nullptr);
    if (files == nullptr || files->iVersion < 3 || files->xSetSystemCall == nullptr) {
        throw std::runtime_error("The engine's default file layer has no system calls to replace");
    }
    const HANDLE opened = ::CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) throw std::runtime_error("Cannot open the folder " + folder.string());
    auto folderName = finalName(opened);
    ::CloseHandle(opened);
    if (folderName.empty()) throw std::runtime_error("Cannot name the folder " + folder.string());
    {
        std::lock_guard lock(layer.mutex);
        layer.folder = std::move(folder);
        layer.folderName = std::move(folderName);
        layer.quota.reset();
        layer.written = 0;
        layer.refused = 0;
        layer.files = files;
    }
    // Every write of the engine's Windows layer goes through WriteFile.
    layer.write = reinterpret_cast<Write>(files->xGetSystemCall(files, "WriteFile"));
    if (layer.write == nullptr) throw std::runtime_error("The engine's default file layer has no WriteFile call");
    layer.active = true;
    if (files->xSetSystemCall(files, "WriteFile", reinterpret_cast<sqlite3_syscall_ptr>(&quotaWrite)) != SQLITE_OK) {
        layer.active = false;
        throw std::runtime_error("The engine's default file layer keeps its WriteFile call");
    }
}

QuotaFileLayer::~QuotaFileLayer() {
    auto& layer = state();
    layer.files->xSetSystemCall(layer.files, "WriteFile", reinterpret_cast<sqlite3_syscall_ptr>(layer.write));
    layer.active = false;
}

std::int64_t QuotaFileLayer::writtenBytes() const {
    return state().written.load();
}

void QuotaFileLayer::resetCount() {
    state().written = 0;
}

void QuotaFileLayer::limit(std::optional<std::int64_t> bytes) {
    auto& layer = state();
    std::lock_guard lock(layer.mutex);
    layer.quota = bytes;
}

std::int64_t QuotaFileLayer::usedBytes() const {
    auto& layer = state();
    std::lock_guard lock(layer.mutex);
    return usedIn(layer.folder);
}

std::int64_t QuotaFileLayer::refusedWrites() const {
    return state().refused.load();
}

}  // namespace qev::test
