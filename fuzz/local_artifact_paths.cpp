// The artifact and schema names of the local artifact and schema APIs as locations in the artifact folders.
// Input: the resource of a name, then a file name, one per line. A resource is refused (std::invalid_argument) or
// read as three colon-free parts; a location is refused or lies below its folder without a dot segment; the "ds"
// variant URL of a schema whose bundle can be located splits into the four pieces that the data client reads.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/text/Text.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactLocation.h"
#include "platform/data/local/dataservice/server/schema/SchemasApiImpl.h"
#include "zri/ZRI.h"

namespace {

namespace fs = std::filesystem;
namespace artifact = ostrel::platform::data::local::dataservice::server::artifact;
using ostrel::platform::data::local::dataservice::server::schema::SchemasApiImpl;

void checkBelow(const fs::path& folder, const fs::path& location) {
    FUZZ_CHECK(location == location.lexically_normal(), "a location with dot segments: " + location.string());
    const auto relative = location.lexically_relative(folder);
    FUZZ_CHECK(!relative.empty() && *relative.begin() != "..", "a location outside its folder: " + location.string());
    for (const auto& part : relative) {
        FUZZ_CHECK(part != ".." && part != "." && !part.empty(), "a dot or empty part: " + location.string());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::string resource(input.until('\n'));
    const std::string fileName(input.rest());
    const fs::path folder("/srv/artifacts");

    artifact::ArtifactCoordinates coordinates;
    try {
        coordinates = artifact::artifactCoordinates(resource, "Invalid artifact name: ");
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    for (const auto* part : {&coordinates.groupId, &coordinates.artifactId, &coordinates.version}) {
        FUZZ_CHECK(!part->empty() && part->find(':') == std::string::npos, "a part with a colon: " + resource);
    }

    if (const auto location = artifact::artifactLocation(folder, coordinates, fileName)) checkBelow(folder, *location);

    const auto bundle = artifact::artifactLocation(folder, SchemasApiImpl::bundleArtifact(coordinates),
                                                   SchemasApiImpl::bundleFileName(coordinates));
    if (!bundle) return 0;
    checkBelow(folder, *bundle);
    const auto pieces = base::text::split(SchemasApiImpl::bundleUrl(coordinates), '/');
    FUZZ_CHECK(pieces.size() == 4, "a variant URL that does not split into four pieces");
    try {
        const auto name = ostrel::zri::ZRI::fromString(pieces[2]);
        FUZZ_CHECK(name.service() == "artifact" && name.partition() == "local",
                   "a variant URL that names no local artifact");
        FUZZ_CHECK(artifact::artifactCoordinates(name.resource(), "") == SchemasApiImpl::bundleArtifact(coordinates),
                   "a variant URL that names another artifact");
        FUZZ_CHECK(pieces[3] == SchemasApiImpl::bundleFileName(coordinates), "a variant URL of another file");
    } catch (const std::invalid_argument&) {
        // a name longer than resource names may be
        FUZZ_CHECK(pieces[2].size() > ostrel::zri::ZRI::MAX_LENGTH, "a variant URL whose name does not parse");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
