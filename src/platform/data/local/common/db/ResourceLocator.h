#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ostrel::platform::data::local::common::db {

// Where the program looks its resources up: folders of the file system and zip archives, searched in order.
struct ResourceRoot {
    enum class Kind { Folder, ZipArchive };
    Kind kind;
    std::filesystem::path path;
};

// A resource folder found in a file-system folder.
struct FileSystemLocation {
    std::filesystem::path folder;
};
// A resource folder inside a zip archive: the archive and the entry prefix ("catalogs/").
struct ZipLocation {
    std::filesystem::path archive;
    std::string prefix;
};
// A resource that exists but is no folder.
struct OtherLocation {
    std::string text;
};
using ResourceLocation = std::variant<FileSystemLocation, ZipLocation, OtherLocation>;

std::string toString(const ResourceLocation& location);

class ResourceLocator {
public:
    explicit ResourceLocator(std::vector<ResourceRoot> roots) : roots_(std::move(roots)) {}

    // The location of an absolute resource path ("/catalogs/" or "/catalogs/abc.db"), nothing when no root has it.
    std::optional<ResourceLocation> resolve(const std::string& resourcePath) const;
    // The bytes of a resource file; throws std::runtime_error when it cannot be read.
    std::vector<std::byte> read(const std::string& resourcePath) const;
    // Copies a resource file into `target`, replacing its content.
    void copyTo(const std::string& resourcePath, const std::filesystem::path& target) const;

    const std::vector<ResourceRoot>& roots() const { return roots_; }

    // The program's resource roots, set once by the service assembly (none until then).
    static ResourceLocator global();
    static void setGlobalRoots(std::vector<ResourceRoot> roots);

private:
    std::vector<ResourceRoot> roots_;
};

// Entry names of a zip archive that start with `prefix`, prefix removed, in archive order.
std::vector<std::string> listZipFolder(const std::filesystem::path& archive, const std::string& prefix);

}  // namespace ostrel::platform::data::local::common::db
