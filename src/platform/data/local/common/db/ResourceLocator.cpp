/*
 * Finds resources by path in an ordered list of roots, each a folder or a zip archive. A path is
 * first reduced to a checked relative name, then the roots are tried in turn and the first match
 * wins. resolve tells what kind of thing a path is, read returns its bytes and copyTo writes them
 * to a file. Archives are opened anew for each call and closed when their handle leaves scope.
 */
#include "platform/data/local/common/db/ResourceLocator.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "base/zip/ZipLibrary.h"

namespace ostrel::platform::data::local::common::db {

namespace {

// Guards globalRoots, which global reads and setGlobalRoots replaces.
std::mutex globalMutex;
std::vector<ResourceRoot> globalRoots;

struct ZipCloser {
    // Discarding closes the archive without writing anything back.
    void operator()(zip_t* archive) const { base::zip::zipLibrary().discard(archive); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

ZipPtr openZip(const std::filesystem::path& archive) {
    int error = 0;
    zip_t* handle = base::zip::zipLibrary().open(base::fs::utf8FromPath(archive).c_str(), ZIP_RDONLY, &error);
    if (handle == nullptr) {
        zip_error_t zipError;
        base::zip::zipLibrary().errorInitWithCode(&zipError, error);
        // Copied into a string because errorFini below releases the text that the error holds.
        std::string message = base::zip::zipLibrary().errorStrerror(&zipError);
        base::zip::zipLibrary().errorFini(&zipError);
        throw std::runtime_error("Cannot open archive " + base::fs::utf8FromPath(archive) + ": " + message);
    }
    return ZipPtr(handle);
}

// A relative entry name of a resource path: no leading "/", no "." or ".." element.
std::optional<std::string> relativeName(const std::string& resourcePath) {
    std::string name = resourcePath;
    while (!name.empty() && name.front() == '/') name.erase(0, 1);
    std::size_t start = 0;
    // The bound is inclusive so that the empty element after a trailing "/" ends the loop
    // normally: "a/" yields "a", then "". "a/../b" is refused at its second element.
    while (start <= name.size()) {
        auto end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const auto element = name.substr(start, end - start);
        // A backslash separates path elements on Windows, where "a\..\b" would otherwise pass as
        // one harmless-looking element.
        if (element == "." || element == ".." || element.find('\\') != std::string::npos) return std::nullopt;
        start = end + 1;
    }
    return name;
}

}  // namespace

std::string toString(const ResourceLocation& location) {
    if (const auto* folder = std::get_if<FileSystemLocation>(&location))
        return "file:" + base::fs::utf8FromPath(folder->folder);
    if (const auto* zip = std::get_if<ZipLocation>(&location))
        return "zip:" + base::fs::utf8FromPath(zip->archive) + "!/" + zip->prefix;
    return std::get<OtherLocation>(location).text;
}

std::vector<std::string> listZipFolder(const std::filesystem::path& archive, const std::string& prefix) {
    auto zip = openZip(archive);
    std::vector<std::string> names;
    const zip_int64_t count = base::zip::zipLibrary().getNumEntries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = base::zip::zipLibrary().getName(zip.get(), static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr) throw std::runtime_error("Cannot read archive " + base::fs::utf8FromPath(archive));
        std::string entry(name);
        // With prefix "cat/", the entries "cat/", "cat/a.db" and "cat/x/b.db" give "", "a.db" and
        // "x/b.db". Callers must expect the empty name and the nested one.
        if (entry.compare(0, prefix.size(), prefix) == 0) names.push_back(entry.substr(prefix.size()));
    }
    return names;
}

std::optional<ResourceLocation> ResourceLocator::resolve(const std::string& resourcePath) const {
    auto name = relativeName(resourcePath);
    if (!name) return std::nullopt;
    for (const auto& root : roots_) {
        if (root.kind == ResourceRoot::Kind::Folder) {
            // A path such as "a.db/" would not match a regular file on disk. Without its trailing
            // slash the file is found and reported as an OtherLocation instead of as missing.
            std::string trimmed = *name;
            while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
            const auto path = root.path / base::fs::pathFromUtf8(trimmed);
            // With an error code the checks do not throw: a path that cannot be examined counts as
            // absent, and the next root is tried.
            std::error_code error;
            if (std::filesystem::is_directory(path, error)) return FileSystemLocation{path};
            if (std::filesystem::exists(path, error)) return OtherLocation{"file:" + base::fs::utf8FromPath(path)};
            continue;
        }
        if (!std::filesystem::is_regular_file(root.path)) continue;
        auto zip = openZip(root.path);
        std::string folder = *name;
        // The slash keeps "cat" from matching "catalog/a.db". An empty name stays empty and
        // matches every entry, so it stands for the archive's root.
        if (!folder.empty() && folder.back() != '/') folder += '/';
        // Left empty for a name that ends in "/", so within an archive, unlike in a folder root,
        // such a name never matches a file.
        const std::string file = name->empty() || name->back() == '/' ? std::string() : *name;
        const zip_int64_t count = base::zip::zipLibrary().getNumEntries(zip.get(), 0);
        bool isFile = false;
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* entry = base::zip::zipLibrary().getName(zip.get(), static_cast<zip_uint64_t>(i), 0);
            if (entry == nullptr) continue;
            std::string entryName(entry);
            // An archive need not hold an entry for a folder itself, so any entry below the prefix
            // proves that the folder exists.
            if (entryName.compare(0, folder.size(), folder) == 0) return ZipLocation{root.path, folder};
            // Only noted, since a later entry may still show that the name is a folder, which
            // takes precedence.
            if (!file.empty() && entryName == file) isFile = true;
        }
        if (isFile) return OtherLocation{"zip:" + base::fs::utf8FromPath(root.path) + "!/" + file};
    }
    return std::nullopt;
}

std::vector<std::byte> ResourceLocator::read(const std::string& resourcePath) const {
    auto name = relativeName(resourcePath);
    if (!name) throw std::runtime_error("Cannot read resource " + resourcePath);
    for (const auto& root : roots_) {
        if (root.kind == ResourceRoot::Kind::Folder) {
            const auto path = root.path / base::fs::pathFromUtf8(*name);
            // A folder of that name does not end the search; a later root may hold a file.
            if (!std::filesystem::is_regular_file(path)) continue;
            std::ifstream in(path, std::ios::binary);
            std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (in.bad()) throw std::runtime_error("Cannot read resource " + resourcePath);
            std::vector<std::byte> bytes(data.size());
            std::memcpy(bytes.data(), data.data(), data.size());
            return bytes;
        }
        if (!std::filesystem::is_regular_file(root.path)) continue;
        auto zip = openZip(root.path);
        zip_stat_t stat;
        base::zip::zipLibrary().statInit(&stat);
        // Serves only as an existence test: a name not found here moves on to the next root, while
        // a failure to open or read it afterwards ends the call.
        if (base::zip::zipLibrary().stat(zip.get(), name->c_str(), 0, &stat) != 0) continue;
        zip_file_t* file = base::zip::zipLibrary().fopen(zip.get(), name->c_str(), 0);
        if (file == nullptr) throw std::runtime_error("Cannot read resource " + resourcePath);
        std::vector<std::byte> bytes;
        char buffer[64 * 1024];
        for (;;) {
            // Returns the number of bytes read, 0 at the end and a negative number on failure.
            // With full reads, 150000 bytes arrive as 65536, 65536 and 18928, then 0.
            const zip_int64_t n = base::zip::zipLibrary().fread(file, buffer, sizeof buffer);
            if (n < 0) {
                base::zip::zipLibrary().fclose(file);
                throw std::runtime_error("Cannot read resource " + resourcePath);
            }
            if (n == 0) break;
            const auto* begin = reinterpret_cast<const std::byte*>(buffer);
            bytes.insert(bytes.end(), begin, begin + n);
        }
        base::zip::zipLibrary().fclose(file);
        return bytes;
    }
    throw std::runtime_error("Resource " + resourcePath + " does not exist");
}

void ResourceLocator::copyTo(const std::string& resourcePath, const std::filesystem::path& target) const {
    // Read in full before the target is opened, so a missing resource does not truncate an
    // existing target.
    const auto bytes = read(resourcePath);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check because buffered bytes may be written only now, and a failure of
    // that write must be seen too.
    out.close();
    if (!out) throw std::runtime_error("Cannot write " + base::fs::utf8FromPath(target));
}

ResourceLocator ResourceLocator::global() {
    // Held while the locator is built from the shared list, so setGlobalRoots cannot replace it
    // midway.
    std::lock_guard lock(globalMutex);
    return ResourceLocator(globalRoots);
}

void ResourceLocator::setGlobalRoots(std::vector<ResourceRoot> roots) {
    std::lock_guard lock(globalMutex);
    globalRoots = std::move(roots);
}

}  // namespace ostrel::platform::data::local::common::db
