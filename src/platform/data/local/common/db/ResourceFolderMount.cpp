/*
 * Normalises a resource folder path and lists the entry names under it, from a directory or a zip
 * archive, whichever the locator finds.
 */
#include "platform/data/local/common/db/ResourceFolderMount.h"

#include <stdexcept>

#include "base/fs/Utf8Path.h"

namespace ostrel::platform::data::local::common::db {

std::string ensureAbsoluteFolderPath(const std::string& path) {
    std::string folder = path;
    // The front is handled first, so back() below never meets an empty string: "" becomes "/" and
    // "a/b" becomes "/a/b/".
    if (folder.empty() || folder.front() != '/') folder.insert(folder.begin(), '/');
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::vector<std::string> listResourceFolder(const ResourceLocator& locator, const std::string& path) {
    const auto folder = ensureAbsoluteFolderPath(path);
    auto location = locator.resolve(folder);
    if (!location) throw std::invalid_argument("Resource folder [" + folder + "] does not exist.");
    std::vector<std::string> names;
    if (const auto* directory = std::get_if<FileSystemLocation>(&*location)) {
        // Lists direct entries only, subfolders included, in no specified order.
        for (const auto& entry : std::filesystem::directory_iterator(directory->folder)) {
            names.push_back(base::fs::utf8FromPath(entry.path().filename()));
        }
        return names;
    }
    // Unlike the directory branch, this also returns entries of nested folders, as relative paths.
    if (const auto* zip = std::get_if<ZipLocation>(&*location)) return listZipFolder(zip->archive, zip->prefix);
    throw std::logic_error("Cannot load catalogs from resource folder [" + toString(*location) + "]");
}

}  // namespace ostrel::platform::data::local::common::db
