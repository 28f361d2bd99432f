#include "base/runtime/HeldInitialisers.h"

#include <mutex>

// The bounds of the section the binary's linker script gathers the held initialisers into
// (cmake/StartupOrder.cmake); undefined, and so null, in a program linked without it.
extern "C" {
using HeldInitialiser = void (*)();
extern const HeldInitialiser qev_held_init_array_start[] __attribute__((weak, visibility("hidden")));
extern const HeldInitialiser qev_held_init_array_end[] __attribute__((weak, visibility("hidden")));
}

namespace base::runtime {

void runHeldInitialisers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const HeldInitialiser* at = qev_held_init_array_start; at != qev_held_init_array_end; ++at) (*at)();
    });
}

}  // namespace base::runtime
