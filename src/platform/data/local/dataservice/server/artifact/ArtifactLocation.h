#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "zri/ZRI.h"

// Where the files of artifacts lie inside the local artifact folders, and the checks that keep every location
// built from a name inside its folder.
namespace ostrel::platform::data::local::dataservice::server::artifact {

// Group id, artifact id and version of an artifact or schema name.
struct ArtifactCoordinates {
    std::string groupId;
    std::string artifactId;
    std::string version;
    bool operator==(const ArtifactCoordinates&) const = default;
};

// The resource of a name read as "<group id>:<artifact id>:<version>", three non-empty parts without a colon; any
// other text is an invalid argument `invalidPrefix` + resource.
ArtifactCoordinates artifactCoordinates(std::string_view resource, std::string_view invalidPrefix);

// Whether a text can stand as one directory level or one file name: not empty, neither "." nor "..", and without
// "/", "\", ":" or NUL.
bool isSafePathComponent(std::string_view component);

// The location of file `fileName` of the artifact inside `folder`: one directory level per dot-separated part of
// the group id, then the artifact id, the version and the file name. Nothing when one of these pieces is not a
// safe path component (so the location could leave the folder).
std::optional<std::filesystem::path> artifactLocation(const std::filesystem::path& folder,
                                                      const ArtifactCoordinates& artifact, std::string_view fileName);

// Whether `location`, with the symbolic links of its existing part followed, lies strictly inside `folder` (whose
// links are followed too). False when either cannot be resolved.
bool staysInside(const std::filesystem::path& folder, const std::filesystem::path& location);

// The location of the file in the first folder in which something (a file or a directory) exists there; a
// location that would leave its folder counts as absent from that folder. Nothing when no folder has it.
std::optional<std::filesystem::path> findInFolders(const std::vector<std::filesystem::path>& folders,
                                                   const ArtifactCoordinates& artifact, std::string_view fileName);

// A location for an artifact file that would leave the artifacts folder.
class UnsafeArtifactLocationException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The location to write file `fileName` of artifact `artifactName` to, below `localArtifactsDirectory` (the local
// directory followed by "artifacts"), in the layout that the artifact API reads; the directories up to the
// version are created. A resource that is not three colon-separated parts fails with std::invalid_argument
// "Invalid schema ZRI: " + the name; a piece that is not a safe path component, or a location that resolves
// outside the artifacts folder (through a symbolic link), fails with UnsafeArtifactLocationException.
std::filesystem::path localArtifactFile(const std::filesystem::path& localArtifactsDirectory,
                                        const zri::ZRI& artifactName, std::string_view fileName);

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
