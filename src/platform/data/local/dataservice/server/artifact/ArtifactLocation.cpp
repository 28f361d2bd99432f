#include "platform/data/local/dataservice/server/artifact/ArtifactLocation.h"

#include <algorithm>
#include <system_error>

#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"

namespace ostrel::platform::data::local::dataservice::server::artifact {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> resolved(const fs::path& path) {
    std::error_code error;
    auto absolute = fs::absolute(path, error);
    if (error) return std::nullopt;
    auto result = fs::weakly_canonical(absolute, error);
    if (error) return std::nullopt;
    return result;
}

}  // namespace

ArtifactCoordinates artifactCoordinates(std::string_view resource, std::string_view invalidPrefix) {
    const auto parts = base::text::split(resource, ':');
    const bool valid = parts.size() == 3 &&
                       std::none_of(parts.begin(), parts.end(), [](const std::string& part) { return part.empty(); });
    if (!valid) throw std::invalid_argument(std::string(invalidPrefix) + std::string(resource));
    return {parts[0], parts[1], parts[2]};
}

bool isSafePathComponent(std::string_view component) {
    if (component.empty() || component == "." || component == "..") return false;
    return component.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

std::optional<fs::path> artifactLocation(const fs::path& folder, const ArtifactCoordinates& artifact,
                                         std::string_view fileName) {
    auto location = folder;
    for (const auto& level : base::text::split(artifact.groupId, '.')) {
        if (!isSafePathComponent(level)) return std::nullopt;
        location /= base::fs::pathFromUtf8(level);
    }
    for (const std::string_view piece :
         {std::string_view(artifact.artifactId), std::string_view(artifact.version), fileName}) {
        if (!isSafePathComponent(piece)) return std::nullopt;
        location /= base::fs::pathFromUtf8(piece);
    }
    return location;
}

bool staysInside(const fs::path& folder, const fs::path& location) {
    const auto root = resolved(folder);
    const auto target = resolved(location);
    if (!root || !target) return false;
    auto rootPart = root->begin();
    auto targetPart = target->begin();
    for (; rootPart != root->end(); ++rootPart, ++targetPart) {
        // weakly_canonical keeps a trailing separator as an empty last element
        if (rootPart->empty() && std::next(rootPart) == root->end()) break;
        if (targetPart == target->end() || *rootPart != *targetPart) return false;
    }
    return targetPart != target->end() && !targetPart->empty();
}

std::optional<fs::path> findInFolders(const std::vector<fs::path>& folders, const ArtifactCoordinates& artifact,
                                      std::string_view fileName) {
    for (const auto& folder : folders) {
        const auto location = artifactLocation(folder, artifact, fileName);
        if (!location || !staysInside(folder, *location)) continue;
        std::error_code error;
        if (fs::exists(*location, error)) return location;
    }
    return std::nullopt;
}

fs::path localArtifactFile(const fs::path& localArtifactsDirectory, const zri::ZRI& artifactName,
                           std::string_view fileName) {
    const auto& resource = artifactName.resource();
    const auto parts = base::text::split(resource, ':');
    if (parts.size() != 3) throw std::invalid_argument("Invalid schema ZRI: " + artifactName.toString());
    const ArtifactCoordinates artifact{parts[0], parts[1], parts[2]};
    const auto location = artifactLocation(localArtifactsDirectory, artifact, fileName);
    const auto refuse = [&] {
        return UnsafeArtifactLocationException("Refused artifact file location outside " +
                                               base::fs::utf8FromPath(localArtifactsDirectory.generic_u8string()) +
                                               ": " + artifactName.toString() + " file " + std::string(fileName));
    };
    if (!location) throw refuse();
    fs::create_directories(localArtifactsDirectory);
    // Checked before the directories are made (a link in the way would make them elsewhere) and after.
    if (!staysInside(localArtifactsDirectory, *location)) throw refuse();
    fs::create_directories(location->parent_path());
    if (!staysInside(localArtifactsDirectory, *location)) throw refuse();
    return *location;
}

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
