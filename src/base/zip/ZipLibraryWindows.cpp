#include "base/zip/ZipLibrary.h"

namespace base::zip {

// Windows links libzip into the executable: the table holds its own entry points.
const ZipLibrary& zipLibrary() {
    static const ZipLibrary api{&::zip_open,
                                &::zip_discard,
                                &::zip_error_init_with_code,
                                &::zip_error_strerror,
                                &::zip_error_fini,
                                &::zip_strerror,
                                &::zip_get_num_entries,
                                &::zip_get_name,
                                &::zip_stat_init,
                                &::zip_stat,
                                &::zip_stat_index,
                                &::zip_fopen,
                                &::zip_fopen_index,
                                &::zip_fread,
                                &::zip_fclose,
                                &::zip_file_strerror,
                                &::zip_file_get_external_attributes,
                                &::zip_source_buffer_create,
                                &::zip_open_from_source,
                                &::zip_source_free};
    return api;
}

}  // namespace base::zip
