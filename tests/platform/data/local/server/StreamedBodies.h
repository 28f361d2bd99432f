#pragma once

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::platform::data::local::servertest {

// Byte `offset` of a long pattern that differs from piece to piece and within one, made as it is sent or checked so
// that a test never holds a large body whole.
inline char patternByte(std::uint64_t offset, std::uint64_t seed) {
    std::uint64_t word = (offset >> 3) * 0x9E3779B97F4A7C15ull + seed;
    word = (word ^ (word >> 30)) * 0xBF58476D1CE4E5B9ull;
    word = (word ^ (word >> 27)) * 0x94D049BB133111EBull;
    word ^= word >> 31;
    return static_cast<char>(word >> ((offset & 7) * 8));
}

inline void fillPattern(char* out, std::size_t size, std::uint64_t offset, std::uint64_t seed) {
    for (std::size_t i = 0; i < size; ++i) out[i] = patternByte(offset + i, seed);
}

inline std::string pattern(std::size_t size, std::uint64_t seed) {
    std::string bytes(size, '\0');
    fillPattern(bytes.data(), size, 0, seed);
    return bytes;
}

// A PUT of `size` pattern bytes made as they are sent, in slices of 1 MiB: chunked, or with a Content-Length.
inline httplib::Result putPattern(httplib::Client& client, const std::string& path, std::uint64_t size,
                                  std::uint64_t seed, bool chunked,
                                  const char* contentType = "application/octet-stream") {
    constexpr std::uint64_t slice = 1 << 20;
    auto buffer = std::make_shared<std::vector<char>>(slice);
    if (chunked) {
        return client.Put(
            path,
            [=](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= size) {
                    sink.done();
                    return true;
                }
                const auto take = static_cast<std::size_t>(std::min(slice, size - offset));
                fillPattern(buffer->data(), take, offset, seed);
                return sink.write(buffer->data(), take);
            },
            contentType);
    }
    return client.Put(
        path, static_cast<std::size_t>(size),
        [=](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            const auto take = std::min<std::size_t>(slice, length);
            fillPattern(buffer->data(), take, offset, seed);
            return sink.write(buffer->data(), take);
        },
        contentType);
}

// What a GET of pattern bytes gave: its status and Content-Length, how many bytes came, and whether each was the
// pattern's.
struct PatternAnswer {
    int status = 0;
    std::string contentLength;
    std::uint64_t received = 0;
    bool matches = true;
};

// `onChunk`, when given, is called with the bytes received so far after each chunk, before the next is read.
inline PatternAnswer getPattern(httplib::Client& client, const std::string& path, std::uint64_t seed,
                                const std::function<void(std::uint64_t)>& onChunk = nullptr) {
    PatternAnswer answer;
    const auto got = client.Get(path, [&](const char* data, std::size_t length) {
        for (std::size_t i = 0; i < length && answer.matches; ++i) {
            answer.matches = data[i] == patternByte(answer.received + i, seed);
        }
        answer.received += length;
        if (onChunk) onChunk(answer.received);
        return true;
    });
    if (got) {
        answer.status = got->status;
        answer.contentLength = got->get_header_value("Content-Length");
    }
    return answer;
}

// A GET of pattern bytes that runs `midway` once, as soon as `after` bytes have come, before it reads on.
inline PatternAnswer getWithPause(httplib::Client& client, const std::string& path, std::uint64_t seed,
                                  std::uint64_t after, const std::function<void()>& midway) {
    bool paused = false;
    return getPattern(client, path, seed, [&](std::uint64_t received) {
        if (paused || received < after) return;
        paused = true;
        midway();
    });
}

// A client whose connections take little ahead of what it reads (a small receive buffer): the server cannot send
// much of a body before the client takes it, as to a slow reader.
inline void receiveLittleAhead(httplib::Client& client) {
    client.set_socket_options([](socket_t socket) {
        const int bytes = 256 * 1024;
        setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
    });
}

// The size of a file, 0 when there is none (a catalog's log before its first write or after its close).
inline std::uintmax_t sizeOrNothing(const std::filesystem::path& file) {
    std::error_code missing;
    const auto size = std::filesystem::file_size(file, missing);
    return missing ? 0 : size;
}

// What a slow reader of the pattern blob at `path` (seed 1) got while a writer on a thread of its own overwrote its
// layer once the reader had its first MiB: the blob itself (seed 2, `replacedSize` bytes), then `writes` blobs of
// `size` bytes at `otherPath(i)`; whether the blob was replaced, how many of the other writes were answered 200, and
// the largest `watched` gave after each write. The reader waits at its first MiB until the blob is replaced, then
// reads on at a pace of its own, whatever the writer's: it never keeps the server waiting for the writes.
struct OverwrittenRead {
    PatternAnswer got;
    int written = 0;
    bool replaced = false;
    std::uintmax_t peak = 0;
};

inline OverwrittenRead readWhileOverwritten(httplib::Client& reader, httplib::Client& writer, const std::string& path,
                                            std::uint64_t replacedSize, int writes, std::uint64_t size,
                                            const std::function<std::string(int)>& otherPath,
                                            const std::function<std::uintmax_t()>& watched) {
    constexpr std::uint64_t first = 1 << 20;
    constexpr double readerBytesPerSecond = 2 << 20;
    OverwrittenRead read;
    std::promise<bool> begun;
    std::promise<void> replaced;
    std::thread writing([&, begin = begun.get_future()]() mutable {
        if (!begin.get()) return;
        const auto answer = putPattern(writer, path, replacedSize, 2, false);
        read.replaced = answer && answer->status == 200;
        read.peak = std::max(read.peak, watched());
        replaced.set_value();
        for (int i = 0; i < writes; ++i) {
            const auto written = putPattern(writer, otherPath(i), size, 10 + i, false);
            if (!written || written->status != 200) break;
            ++read.written;
            read.peak = std::max(read.peak, watched());
        }
    });
    bool waited = false;
    std::uint64_t pacedBytes = 0;
    auto pacedFrom = std::chrono::steady_clock::now();
    read.got = getPattern(reader, path, 1, [&](std::uint64_t received) {
        if (received < first) return;
        if (!waited) {
            waited = true;
            begun.set_value(true);
            replaced.get_future().wait();
            pacedBytes = received;
            pacedFrom = std::chrono::steady_clock::now();
            return;
        }
        std::this_thread::sleep_until(
            pacedFrom + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>((received - pacedBytes) / readerBytesPerSecond)));
    });
    if (!waited) begun.set_value(false);
    writing.join();
    return read;
}

// A figure of this process's memory from /proc/self/status ("VmRSS", "VmHWM") in bytes; nothing where the system
// does not tell.
inline std::optional<std::uint64_t> processMemory(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
    }
    return std::nullopt;
}

// How far a figure of this process's memory rises above its value before while `run` runs, sampled every
// millisecond from another thread: memory that stays taken for a while is never missed.
template <class Run>
std::uint64_t peakAbove(const std::string& field, Run&& run) {
    const auto before = processMemory(field).value_or(0);
    std::atomic<bool> running{true};
    std::uint64_t peak = before;
    std::thread sampler([&] {
        while (running) {
            peak = std::max(peak, processMemory(field).value_or(0));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    try {
        run();
    } catch (...) {
        running = false;
        sampler.join();
        throw;
    }
    running = false;
    sampler.join();
    return peak - before;
}

}  // namespace ostrel::platform::data::local::servertest
