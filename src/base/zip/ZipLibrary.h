#pragma once

#include <zip.h>

namespace base::zip {

// The libzip entry points that reading archives needs, resolved from libzip mapped on its first use: runs that open
// no archive never load libzip or the compression libraries it brings. Only its header is compiled in.
struct ZipLibrary {
    decltype(&::zip_open) open;
    decltype(&::zip_discard) discard;
    decltype(&::zip_error_init_with_code) errorInitWithCode;
    decltype(&::zip_error_strerror) errorStrerror;
    decltype(&::zip_error_fini) errorFini;
    decltype(&::zip_strerror) strerror;
    decltype(&::zip_get_num_entries) getNumEntries;
    decltype(&::zip_get_name) getName;
    decltype(&::zip_stat_init) statInit;
    decltype(&::zip_stat) stat;
    decltype(&::zip_stat_index) statIndex;
    decltype(&::zip_fopen) fopen;
    decltype(&::zip_fopen_index) fopenIndex;
    decltype(&::zip_fread) fread;
    decltype(&::zip_fclose) fclose;
    decltype(&::zip_file_strerror) fileStrerror;
    decltype(&::zip_file_get_external_attributes) fileGetExternalAttributes;
    // Archives held in memory.
    decltype(&::zip_source_buffer_create) sourceBufferCreate;
    decltype(&::zip_open_from_source) openFromSource;
    decltype(&::zip_source_free) sourceFree;
};

// Maps libzip once; fails with ZipException naming the library when it cannot be mapped (a later call tries again).
const ZipLibrary& zipLibrary();

}  // namespace base::zip
