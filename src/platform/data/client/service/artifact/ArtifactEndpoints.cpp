#include "platform/data/client/service/artifact/ArtifactEndpoints.h"

#include <utility>

#include "platform/data/client/http/UriUtils.h"

namespace ostrel::platform::data::client::service::artifact {

GetSchema::GetSchema(zri::ZRI zri) : zri_(std::move(zri)), path_("/schema/" + UriUtils::pathSegment(zri_.toString())) {}

GetArtifactFile::GetArtifactFile(zri::ZRI zri, std::string fileName)
    : zri_(std::move(zri)),
      fileName_(std::move(fileName)),
      path_("/artifact/" + UriUtils::pathSegment(zri_.toString()) + "/" + UriUtils::pathSegment(fileName_)) {}

}  // namespace ostrel::platform::data::client::service::artifact
