// Chunk throughput through a chain of pull stages, the hand-off between threads, and the cost of future
// continuations. Reported, never asserted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

#include "BenchRatio.h"
#include "base/checksum/Crc32c.h"
#include "base/runtime/Future.h"
#include "base/runtime/HandOff.h"
#include "base/runtime/Runtime.h"
#include "base/runtime/Semaphore.h"
#include "base/runtime/Source.h"
#include "base/runtime/Stages.h"
#include "base/runtime/ThreadPool.h"

namespace {

using namespace base::runtime;

// Gives `total` bytes in chunks of `chunk` bytes, made on demand.
class Generator final : public Source {
public:
    // chunk_ takes its full size here and serves as the template that next() copies from. The
    // chunk size must be positive: with 0, next() would give empty chunks without end, because
    // left_ would never shrink.
    Generator(std::size_t total, std::size_t chunk) : left_(total), chunk_(chunk, std::byte{'q'}) {}
    std::optional<Chunk> next() override {
        // The end is stable: left_ stays 0, so a further call gives nullopt again.
        if (left_ == 0) return std::nullopt;
        // The last chunk is shorter when the total is not a multiple of the chunk size: 10 bytes
        // in chunks of 4 come out as 4, 4 and 2.
        auto n = std::min(left_, chunk_.size());
        left_ -= n;
        // Each chunk is a fresh copy, so the consumer may keep or move it while the template stays
        // intact. The copy is part of the measured time.
        return Chunk(chunk_.begin(), chunk_.begin() + static_cast<std::ptrdiff_t>(n));
    }

private:
    std::size_t left_;
    Chunk chunk_;
};

constexpr std::size_t Total = 64 * 1024 * 1024;

void StageChain(benchmark::State& state) {
    auto chunk = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        // The chain is built from the inside out, and each stage owns the one it reads from. A
        // drained Generator stays empty, so every iteration needs a new chain, and building it
        // counts in the time.
        auto crc =
            std::make_unique<Crc32cSource>(std::make_unique<CountingSource>(std::make_unique<Generator>(Total, chunk)));
        ChunkingSource chain(std::move(crc), 1024 * 1024);
        benchmark::DoNotOptimize(drain(chain));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Total));
}
BENCHMARK(StageChain)->Arg(16 * 1024)->Arg(256 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

void GzipStage(benchmark::State& state) {
    constexpr std::size_t size = 16 * 1024 * 1024;
    for (auto _ : state) {
        // The input is one repeated byte, so the rate describes very repetitive data. It counts
        // the bytes going in, not the compressed ones coming out.
        ZlibSource gzip(std::make_unique<Generator>(size, 256 * 1024), ZlibSource::Mode::Compress, ZlibFormat::Gzip, 1);
        benchmark::DoNotOptimize(drain(gzip));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(GzipStage)->Unit(benchmark::kMillisecond);

// 1 MiB of fixed pseudo-random bytes.
const Chunk& crcData() {
    // Built on the first call and shared from then on, so the checksum and its anchor read the
    // same bytes.
    static const Chunk data = [] {
        Chunk bytes(1024 * 1024);
        // The xorshift state must not start at zero: every shift and XOR of zero gives zero, and
        // the buffer would be all zeros.
        std::uint32_t x = 2463534242u;
        for (auto& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<std::byte>(x);
        }
        return bytes;
    }();
    return data;
}

#if defined(__x86_64__)
// The anchor: three independent instruction chains over the thirds of the buffer, not combined.
__attribute__((target("sse4.2"))) std::uint64_t threeStreams(const Chunk& data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    // A lane is a whole number of 8-byte words. For 1 MiB, 1048576 / 24 = 43690, times 8 gives
    // 349520 bytes; three lanes cover 1048560 bytes and the last 16 are not read.
    const std::size_t lane = data.size() / 24 * 8;
    std::uint64_t a = ~0ull, b = 0, c = 0;
    for (std::size_t i = 0; i < lane; i += 8) {
        std::uint64_t x, y, z;
        // memcpy loads the words without asking for alignment or breaking the aliasing rules.
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, p + lane + i, 8);
        std::memcpy(&z, p + 2 * lane + i, 8);
        // No chain waits for the result of another, so the processor can overlap the three
        // instructions; a single chain would wait for each result before its next step.
        a = _mm_crc32_u64(a, x);
        b = _mm_crc32_u64(b, y);
        c = _mm_crc32_u64(c, z);
    }
    // The XOR makes the result depend on all three chains, so none can be dropped as unused. It is
    // not the CRC of the buffer.
    return a ^ b ^ c;
}

void RatioCrc32c(benchmark::State& state) {
    const Chunk& data = crcData();
    qev_bench::throughputRow(
        state, "crc32c: 1 MiB", data.size(), [&] { benchmark::DoNotOptimize(base::checksum::crc32c(0, data)); },
        [&] { benchmark::DoNotOptimize(threeStreams(data)); });
}
// The fixed count keeps the library from calling the function again and again to find an iteration
// count.
BENCHMARK(RatioCrc32c)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

void Crc32c(benchmark::State& state) {
    const Chunk& data = crcData();
    for (auto _ : state) benchmark::DoNotOptimize(base::checksum::crc32c(0, data));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(Crc32c);

void HandOffBetweenThreads(benchmark::State& state) {
    auto chunk = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        auto handOff = std::make_shared<HandOff>(4);
        std::thread producer([&] {
            Generator g(Total, chunk);
            while (auto c = g.next()) {
                // The move is fine because c gets a new value before it is read again. When push
                // refuses a chunk, the producer leaves without calling finish().
                if (!handOff->push(std::move(*c))) return;
            }
            // Reached only after next() has given nullopt, so every chunk was pushed before the
            // end is announced.
            handOff->finish();
        });
        auto source = HandOff::source(handOff);
        benchmark::DoNotOptimize(drain(*source));
        // The thread uses handOff and chunk by reference, and destroying a joinable std::thread
        // ends the process, so the join must come before the iteration ends.
        producer.join();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Total));
}
// The work is spread over two threads, so the rate is taken from wall time instead of the CPU time
// of the calling thread.
BENCHMARK(HandOffBetweenThreads)->Arg(64 * 1024)->Arg(1024 * 1024)->UseRealTime()->Unit(benchmark::kMillisecond);

// One task at a time through a pool of 16 idle workers, the caller waiting for each, against the bare round trip
// of a waiting thread woken through a semaphore and waking its caller back. A pool whose queued task woke every
// idle worker (the standard semaphore of GCC 12 does) pays for all 16 each time.
void RatioPoolTaskWithIdleWorkers(benchmark::State& state) {
    constexpr std::size_t Workers = 16;
    constexpr std::size_t Tasks = 2000;
    ThreadPool pool("bench-pool", Workers);
    Semaphore done;
    {
        // Every worker started, then idle.
        std::atomic<std::size_t> started{0};
        // No warm-up task can end before all 16 have started, so no worker can take two of them
        // and each worker is held by one. With fewer than 16 threads this would spin forever.
        for (std::size_t i = 0; i < Workers; ++i) {
            pool.execute([&] {
                ++started;
                while (started.load() < Workers) std::this_thread::yield();
                done.release();
            });
        }
        // Each task reads `started` for the last time before its release, so after 16 acquires the
        // counter may go out of scope. It also leaves `done` without permits, which the measured
        // loops rely on.
        for (std::size_t i = 0; i < Workers; ++i) done.acquire();
    }
    Semaphore go;
    std::atomic<bool> stop{false};
    std::thread bare([&] {
        for (;;) {
            go.acquire();
            // Tested after the wake-up, so the last release of `go` ends the thread without adding
            // a permit to `done`.
            if (stop) return;
            done.release();
        }
    });
    qev_bench::rateRow(
        state, "thread pool: one task at a time, 16 idle workers", static_cast<double>(Tasks),
        qev_bench::RateFormat{"tasksps", 1, 1, " tasks/s"},
        [&] {
            // The acquire in each turn leaves at most one task outstanding, so the pool never
            // builds up a queue.
            for (std::size_t i = 0; i < Tasks; ++i) {
                pool.execute([&] { done.release(); });
                done.acquire();
            }
        },
        [&] {
            for (std::size_t i = 0; i < Tasks; ++i) {
                go.release();
                done.acquire();
            }
        });
    // The flag must be set before the release. In the other order the thread could still read
    // false, release `done` and wait on `go` again, and the join would never return.
    stop = true;
    go.release();
    bare.join();
}
BENCHMARK(RatioPoolTaskWithIdleWorkers)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void ContinuationInline(benchmark::State& state) {
    for (auto _ : state) {
        Promise<int> p;
        // Both steps are attached while the promise is still pending, so setValue starts the
        // chain: 1 becomes 2 in map, then 4 in flatMap.
        auto f = p.future().map([](int v) { return v + 1; }).flatMap([](int v) { return Future<int>::ready(v * 2); });
        p.setValue(1);
        benchmark::DoNotOptimize(f.get());
    }
}
BENCHMARK(ContinuationInline);

void ContinuationOnPool(benchmark::State& state) {
    // Created outside the loop, so starting its threads is not part of the time per continuation.
    Runtime runtime(RuntimeOptions{"bench", nullptr, 4});
    for (auto _ : state) {
        auto f = async(runtime.defaultExecutor(), [] {
                     return 1;
                 }).map([](int v) { return v + 1; }, runtime.defaultExecutor());
        benchmark::DoNotOptimize(f.get());
    }
}
BENCHMARK(ContinuationOnPool)->UseRealTime();

void RetrieveCompletedFuture(benchmark::State& state) {
    auto f = Future<int>::ready(42);
    // The same future is read in every iteration, so this relies on get() leaving the value in
    // place.
    for (auto _ : state) benchmark::DoNotOptimize(f.isReady() ? f.get() : 0);
}
BENCHMARK(RetrieveCompletedFuture);

}  // namespace
