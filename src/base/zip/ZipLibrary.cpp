#include "base/zip/ZipLibrary.h"

#include <exception>

#include "base/http/LoadedLibrary.h"
#include "base/zip/ZipExtractor.h"

namespace base::zip {

namespace {

template <class Function>
void resolve(Function& function, const base::http::LoadedLibrary& library, std::size_t index) {
    function = reinterpret_cast<Function>(library.symbol(index));
}

ZipLibrary load() {
    try {
        // The order of the names is the order of the fields; the library stays mapped once loaded.
        const base::http::LoadedLibrary library(
            "libzip.so.4", {"zip_open", "zip_discard", "zip_error_init_with_code", "zip_error_strerror",
                            "zip_error_fini", "zip_strerror", "zip_get_num_entries", "zip_get_name", "zip_stat_init",
                            "zip_stat", "zip_stat_index", "zip_fopen", "zip_fopen_index", "zip_fread", "zip_fclose",
                            "zip_file_strerror", "zip_file_get_external_attributes", "zip_source_buffer_create",
                            "zip_open_from_source", "zip_source_free"});
        ZipLibrary api{};
        std::size_t index = 0;
        resolve(api.open, library, index++);
        resolve(api.discard, library, index++);
        resolve(api.errorInitWithCode, library, index++);
        resolve(api.errorStrerror, library, index++);
        resolve(api.errorFini, library, index++);
        resolve(api.strerror, library, index++);
        resolve(api.getNumEntries, library, index++);
        resolve(api.getName, library, index++);
        resolve(api.statInit, library, index++);
        resolve(api.stat, library, index++);
        resolve(api.statIndex, library, index++);
        resolve(api.fopen, library, index++);
        resolve(api.fopenIndex, library, index++);
        resolve(api.fread, library, index++);
        resolve(api.fclose, library, index++);
        resolve(api.fileStrerror, library, index++);
        resolve(api.fileGetExternalAttributes, library, index++);
        resolve(api.sourceBufferCreate, library, index++);
        resolve(api.openFromSource, library, index++);
        resolve(api.sourceFree, library, index++);
        return api;
    } catch (const std::exception& e) {
        throw ZipException(std::string("Cannot read zip archives: ") + e.what());
    }
}

}  // namespace

const ZipLibrary& zipLibrary() {
    static const ZipLibrary api = load();
    return api;
}

}  // namespace base::zip
