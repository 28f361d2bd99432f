#pragma once

#include <semaphore.h>

#include <cerrno>
#include <cstddef>

namespace base::runtime {

// A counting semaphore whose release wakes one waiter for each count it adds. (The standard library's semaphore
// of GCC 12 wakes every waiter on each release: one task queued for a pool of idle workers woke them all.)
class Semaphore {
public:
    explicit Semaphore(unsigned initial = 0) { sem_init(&semaphore_, 0, initial); }
    ~Semaphore() { sem_destroy(&semaphore_); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void acquire() {
        while (sem_wait(&semaphore_) != 0 && errno == EINTR) {
        }
    }
    void release(std::ptrdiff_t count = 1) {
        for (; count > 0; --count) sem_post(&semaphore_);
    }

private:
    sem_t semaphore_;
};

}  // namespace base::runtime
