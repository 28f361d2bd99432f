/*
 * Reads chosen entries of an in-memory zip archive through libzip, without writing to disk. The
 * archive is opened over the caller's bytes, its entries are matched by name, and each wanted one
 * is inflated into its own vector under a size limit. Handles and error records are released by
 * owners on the stack, so an exception halfway leaks none of them.
 */
#include "platform/data/client/converters/protobuf/schema/ZipExtractor.h"

#include <memory>
#include <stdexcept>

#include "base/zip/ZipLibrary.h"

namespace ostrel::platform::data::client::converters::protobuf::schema {

namespace {

// A libzip error record, released on every path.
struct ErrorRecord {
    // The record is initialised before libzip can write to it, and errorFini releases what it
    // holds. `api` is a reference, so the library table must outlive the record.
    const base::zip::ZipLibrary& api;
    zip_error_t error{};
    explicit ErrorRecord(const base::zip::ZipLibrary& lib) : api(lib) { api.errorInitWithCode(&error, ZIP_ER_OK); }
    ~ErrorRecord() { api.errorFini(&error); }
    std::string text() { return api.errorStrerror(&error); }
};

std::string tooLarge(const std::string& name, std::uint64_t maxEntryBytes) {
    return "The schema bundle entry " + name + " is larger than " + std::to_string(maxEntryBytes) + " bytes";
}

std::vector<std::byte> readEntry(const base::zip::ZipLibrary& api, zip_t* archive, zip_uint64_t index,
                                 const std::string& name, std::uint64_t maxEntryBytes) {
    zip_stat_t stat;
    // stat.valid tells which fields libzip filled in, so stat.size is read only after testing
    // ZIP_STAT_SIZE.
    api.statInit(&stat);
    if (api.statIndex(archive, index, 0, &stat) != 0) {
        throw std::invalid_argument("Cannot read the schema bundle entry " + name + ": " + api.strerror(archive));
    }
    // A claimed size is refused before anything is inflated; the bytes read are counted as well, whatever is claimed.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > maxEntryBytes)
        throw std::invalid_argument(tooLarge(name, maxEntryBytes));
    zip_file_t* file = api.fopenIndex(archive, index, 0);
    if (file == nullptr) {
        throw std::invalid_argument("Cannot read the schema bundle entry " + name + ": " + api.strerror(archive));
    }
    const auto close = [&api](zip_file_t* f) { api.fclose(f); };
    const std::unique_ptr<zip_file_t, decltype(close)> owned(file, close);
    std::vector<std::byte> content;
    // The claimed size has passed the limit by now, so the reservation cannot exceed
    // maxEntryBytes.
    if (stat.valid & ZIP_STAT_SIZE) content.reserve(static_cast<std::size_t>(stat.size));
    std::byte buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = api.fread(file, buffer, sizeof buffer);
        if (n < 0) {
            throw std::invalid_argument("Cannot read the schema bundle entry " + name + ": " + api.fileStrerror(file));
        }
        if (n == 0) break;
        // Tested before the append, so content never grows past the limit; an entry of exactly
        // that size is accepted. With a limit of 100000, 65536 bytes held and 40000 just read make
        // 105536, and the entry is refused.
        if (content.size() + static_cast<std::uint64_t>(n) > maxEntryBytes) {
            throw std::invalid_argument(tooLarge(name, maxEntryBytes));
        }
        content.insert(content.end(), buffer, buffer + n);
    }
    return content;
}

}  // namespace

std::map<std::string, std::vector<std::byte>> ZipExtractor::extractFiles(std::span<const std::byte> archive,
                                                                         const std::set<std::string>& names,
                                                                         std::uint64_t maxEntryBytes) {
    std::map<std::string, std::vector<std::byte>> found;
    if (archive.empty()) return found;
    const auto& api = base::zip::zipLibrary();
    ErrorRecord error(api);
    // The 0 tells libzip not to free the buffer: the bytes stay the caller's and must remain in
    // place until the archive is discarded.
    zip_source_t* source = api.sourceBufferCreate(archive.data(), archive.size(), 0, &error.error);
    if (source == nullptr) throw std::invalid_argument("Cannot read the schema bundle: " + error.text());
    // On success the archive takes over the source and frees it; on failure the source is still
    // ours, hence the sourceFree below.
    zip_t* opened = api.openFromSource(source, ZIP_RDONLY, &error.error);
    if (opened == nullptr) {
        api.sourceFree(source);
        if (error.error.zip_err == ZIP_ER_NOZIP) return found;  // not an archive: nothing in it
        throw std::invalid_argument("Cannot read the schema bundle: " + error.text());
    }
    const auto discard = [&api](zip_t* z) { api.discard(z); };
    const std::unique_ptr<zip_t, decltype(discard)> owned(opened, discard);
    const zip_int64_t count = api.getNumEntries(opened, 0);
    // Stops once every wanted name is found, so the rest of the directory is not scanned.
    for (zip_int64_t i = 0; i < count && found.size() < names.size(); ++i) {
        const char* raw = api.getName(opened, static_cast<zip_uint64_t>(i), 0);
        if (raw == nullptr) continue;
        const std::string name(raw);
        if (!names.contains(name) || found.contains(name)) continue;
        found.emplace(name, readEntry(api, opened, static_cast<zip_uint64_t>(i), name, maxEntryBytes));
    }
    return found;
}

}  // namespace ostrel::platform::data::client::converters::protobuf::schema
