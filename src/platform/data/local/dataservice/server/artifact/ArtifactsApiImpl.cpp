#include "platform/data/local/dataservice/server/artifact/ArtifactsApiImpl.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"

namespace ostrel::platform::data::local::dataservice::server::artifact {

namespace {

std::string readArtifactFile(const std::filesystem::path& location, const std::string& fileName) {
    std::error_code error;
    if (std::filesystem::is_directory(location, error)) {
        throw std::invalid_argument("Artifact file " + fileName + " is a directory");
    }
    std::ifstream in(location, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) throw std::runtime_error("Cannot read artifact file " + fileName);
    return content;
}

}  // namespace

void ArtifactsApiImpl::deleteArtifactUsingDELETE(const std::string&) {
    missingFeature();
}

void ArtifactsApiImpl::deleteFileUsingDELETE(const std::string&, const std::string&) {
    missingFeature();
}

void ArtifactsApiImpl::getArtifactUsingGET(const std::string&) {
    missingFeature();
}

void ArtifactsApiImpl::putArtifactFileUsingPUT(const std::string&, const std::string&, const std::string&) {
    missingFeature();
}

void ArtifactsApiImpl::registerArtifactUsingPUT(const std::string&, const std::string&,
                                                const RegisterArtifactRequest&) {
    missingFeature();
}

std::string ArtifactsApiImpl::getArtifactFileUsingGET(Exchange& exchange, const std::string& artifactZri,
                                                      const std::string& fileName) {
    const auto name = zri::ZRI::fromString(artifactZri);
    common::server::require(name.service() == "artifact", "Not an artifact ZRI [" + name.toString() + "]");
    auto found = localFile(name, fileName);
    if (found) return std::move(*found);
    if (name.partition() == "local") throw common::NoSuchElementException("None.get");
    // The name and the file name go on as the client sent them: still encoded, so they stay two segments.
    dispatch_->dispatch(exchange, [this, tail = rawTail(exchange.path(), 2)] {
        return apiAccess_->lookup("artifact", "v1") + "/artifact/" + tail;
    });
}

std::optional<std::string> ArtifactsApiImpl::localFile(const zri::ZRI& name, const std::string& fileName) {
    const auto artifact = artifactCoordinates(name.resource(), "Invalid artifact name: ");
    const auto location = findInFolders(folders_.localFolders(), artifact, fileName);
    if (!location) return std::nullopt;
    return readArtifactFile(*location, fileName);
}

std::string ArtifactsApiImpl::rawTail(const std::string& path, std::size_t count) {
    auto begin = path.size();
    for (std::size_t n = 0; n < count && begin > 0; ++n) {
        const auto slash = path.rfind('/', begin - 1);
        begin = slash == std::string::npos ? 0 : slash;
    }
    return path.substr(begin < path.size() && path[begin] == '/' ? begin + 1 : begin);
}

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
