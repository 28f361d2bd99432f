/*
 * Loads a library with dlopen and stores its symbols' addresses in list order, throwing HttpError
 * with the loader's own message at the first failure.
 */
#include "base/http/LoadedLibrary.h"

#include <dlfcn.h>

#include "base/http/HttpClient.h"

namespace base::http {
namespace {

std::string lastError() {
    const char* reason = dlerror();
    return reason ? reason : "unknown reason";
}

}  // namespace

LoadedLibrary::LoadedLibrary(std::string file, std::initializer_list<const char*> symbols) : file_(std::move(file)) {
    // Never closed: its entry points stay in use until the process ends.
    void* handle = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw HttpError("cannot load the library " + file_ + ": " + lastError());
    symbols_.reserve(symbols.size());
    for (const char* name : symbols) {
        // Clears an error left by an earlier call, so that the text read after a failed dlsym
        // belongs to this lookup.
        dlerror();
        void* address = dlsym(handle, name);
        if (!address) throw HttpError("the library " + file_ + " has no entry point " + name + ": " + lastError());
        symbols_.push_back(address);
    }
}

}  // namespace base::http
