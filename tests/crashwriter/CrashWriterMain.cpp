// The writer that the crash-consistency tests kill at random points:
//   qev_crash_writer WRITER DATABASE FIRST_KEY
// opens the catalog database file, then writes transactions FIRST_KEY, FIRST_KEY + 1, ... with the named writer
// until it is killed, acknowledging each on the harness's descriptor; a writer of several threads runs that many
// transactions at once.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/local/CrashWriters.h"
#include "support/CrashHarness.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WRITER DATABASE FIRST_KEY\n", argv[0]);
        return 2;
    }
    const auto* writer = localdb_test::findCrashWriter(argv[1]);
    if (writer == nullptr) {
        std::fprintf(stderr, "unknown writer %s\n", argv[1]);
        return 2;
    }
    char* end = nullptr;
    const long long first = std::strtoll(argv[3], &end, 10);
    if (end == argv[3] || *end != '\0' || first < 1) {
        std::fprintf(stderr, "invalid first key %s\n", argv[3]);
        return 2;
    }
    try {
        auto database = localdb_test::openFile(argv[2]);
        writer->prepare(*database);
        const qev::test::CrashAck ack;
        if (writer->threads <= 1) {
            for (std::int64_t key = first;; ++key) {
                ack.begin(key);
                writer->write(*database, key);
                ack.committed(key);
            }
        }
        // Keys begin in order; each thread acknowledges its own once its write returned.
        std::mutex keys;
        std::int64_t next = first;
        std::vector<std::thread> threads;
        for (int t = 0; t < writer->threads; ++t) {
            threads.emplace_back([&] {
                try {
                    for (;;) {
                        std::int64_t key = 0;
                        {
                            std::lock_guard lock(keys);
                            key = next++;
                            ack.begin(key);
                        }
                        writer->write(*database, key);
                        ack.committed(key);
                    }
                } catch (const std::exception& failure) {
                    std::fprintf(stderr, "writer %s failed: %s\n", argv[1], failure.what());
                    std::_Exit(1);
                }
            });
        }
        for (auto& thread : threads) thread.join();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "writer %s failed: %s\n", argv[1], failure.what());
        return 1;
    }
}
