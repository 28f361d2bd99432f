#include <windows.h>

#include "base/http/HttpClient.h"
#include "base/http/LoadedLibrary.h"
#include "base/sys/WindowsErrors.h"

namespace base::http {

LoadedLibrary::LoadedLibrary(std::string file, std::initializer_list<const char*> symbols) : file_(std::move(file)) {
    // Never freed: its entry points stay in use until the process ends. The program's own folder and the system's
    // are searched, never the current folder.
    HMODULE handle =
        LoadLibraryExA(file_.c_str(), nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!handle) throw HttpError("cannot load the library " + file_ + ": " + sys::lastWindowsErrorText());
    symbols_.reserve(symbols.size());
    for (const char* name : symbols) {
        auto address = reinterpret_cast<void*>(GetProcAddress(handle, name));
        if (!address) {
            throw HttpError("the library " + file_ + " has no entry point " + name + ": " +
                            sys::lastWindowsErrorText());
        }
        symbols_.push_back(address);
    }
}

}  // namespace base::http
