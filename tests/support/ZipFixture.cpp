/*
 * Builds an archive through libzip, replacing an existing one, and throws when it cannot be
 * created, filled or written. Entries are only registered in the loop; zip_close does the writing.
 */
#include "ZipFixture.h"

#include <zip.h>

#include <stdexcept>

namespace support {

void writeZip(const std::filesystem::path& archive, const std::vector<ZipFixtureEntry>& entries) {
    int error = 0;
    zip_t* zip = zip_open(archive.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("Cannot create zip fixture " + archive.string());
    for (const auto& entry : entries) {
        zip_int64_t index = -1;
        if (!entry.name.empty() && entry.name.back() == '/') {
            index = zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The 0 leaves the buffer with the caller: libzip reads it at zip_close, so `entries`
            // must stay unchanged until then.
            zip_source_t* source = zip_source_buffer(zip, entry.content.data(), entry.content.size(), 0);
            index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // A successful add takes over the source; after a failed one it is still ours.
            if (index < 0) zip_source_free(source);
        }
        if (index < 0) {
            zip_discard(zip);
            throw std::runtime_error("Cannot add " + entry.name + " to the zip fixture");
        }
        if (entry.unixMode) {
            // Unix mode sits in the upper 16 bits: 0120777 (0xA1FF) becomes 0xA1FF0000.
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(*entry.unixMode) << 16);
        }
    }
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the handle open, so it is released here.
        zip_discard(zip);
        throw std::runtime_error("Cannot write the zip fixture " + archive.string());
    }
}

}  // namespace support
