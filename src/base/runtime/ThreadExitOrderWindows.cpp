// Windows: the destructors of a thread's thread_local objects run before their storage is freed. MinGW-w64 keeps
// thread_local storage under one thread key and the list of their destructors under another, and a thread's key
// destructors run in the order the keys were made; a library's own start-up code (protobuf's) reaches thread_local
// storage already. The list's key is made here, among the C runtime's initialisers that run before any of the
// program's constructors, so the destructors never run on freed storage (a corrupted heap at thread exit).
#include <cxxabi.h>

extern "C" void* __dso_handle;

namespace {

void nothing(void*) {}

}  // namespace

// Named by the link (cmake: --undefined) so that every program takes this object from the library.
extern "C" void qevOrderThreadExit() {
    __cxxabiv1::__cxa_thread_atexit(nothing, nullptr, &__dso_handle);
}

extern "C" __attribute__((section(".CRT$XCT"), used)) void (*const qevOrderThreadExitAtStart)() = qevOrderThreadExit;
