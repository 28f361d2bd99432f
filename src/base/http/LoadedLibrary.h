#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace base::http {

// A shared library mapped at run time with a fixed list of entry points resolved once. Loading a library on its first
// use keeps it, and everything it depends on, out of the start-up of runs that never need it.
class LoadedLibrary {
public:
    // Maps `file` (a soname such as "libcurl.so.4", found the way the dynamic loader finds it) and resolves every
    // one of `symbols`, in order. Fails with HttpError naming the library and the reason when the file cannot be
    // mapped or a symbol is missing. The library stays mapped for the rest of the process.
    LoadedLibrary(std::string file, std::initializer_list<const char*> symbols);

    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    const std::string& file() const { return file_; }

    // The address of the symbol given at position `index`.
    void* symbol(std::size_t index) const { return symbols_.at(index); }

private:
    std::string file_;
    std::vector<void*> symbols_;
};

}  // namespace base::http
