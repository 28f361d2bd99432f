/*
 * Passes thread names to the logging layer and, when setting one, to the system too.
 */
#include "base/runtime/ThreadName.h"

#include <pthread.h>

#include "base/log/Log.h"

namespace base::runtime {

std::string currentThreadName() {
    return base::log::currentThreadName();
}

void setCurrentThreadName(const std::string& name) {
    base::log::setCurrentThreadName(name);
    // Linux refuses a longer name outright instead of cutting it.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

}  // namespace base::runtime
