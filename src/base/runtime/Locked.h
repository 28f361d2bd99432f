#pragma once

#include <mutex>

namespace base::runtime {

// A copy of a value that `mutex` guards, taken while holding it.
template <class Mutex, class T>
T lockedCopy(Mutex& mutex, const T& value) {
    std::lock_guard lock(mutex);
    return value;
}

}  // namespace base::runtime
