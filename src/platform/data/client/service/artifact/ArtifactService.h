#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/runtime/Future.h"
#include "platform/data/client/http/HttpMessages.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/internal/SchemaDetails.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::artifact {

// The artifact API v1, a platform service: the record of a schema and the content of one file of an artifact.
// Nothing is cached; every call is one request.
class ArtifactService {
public:
    virtual ~ArtifactService() = default;
    // GET /schema/{zri}, answered 200 with the schema record.
    virtual Future<model::internal::SchemaDetails> schema(const zri::ZRI& zri, const HandlerSettings& settings) = 0;
    // GET /artifact/{zri}/{fileName}, answered 200 with the file; the body is held whole in memory.
    virtual Future<std::shared_ptr<ResponseBody>> artifactFile(const zri::ZRI& zri, const std::string& fileName,
                                                               const HandlerSettings& settings) = 0;
};

// The file of a schema variant: the resource name of the artifact and the file name within it.
struct ArtifactFileLocation {
    zri::ZRI zri;
    std::string fileName;
    bool operator==(const ArtifactFileLocation&) const = default;
};

// The first variant whose id is exactly "ds" (the schema bundle); nothing when the record has none.
std::optional<model::internal::Variant> dsVariant(const model::internal::SchemaDetails& details);

// A variant url split at every "/" (empty pieces at the end dropped) into exactly four pieces, of which the third is
// the artifact's resource name and the fourth the file name; nothing for any other count. The first two pieces are
// not looked at. A third piece that is no resource name fails with the resource-name parser's error
// (std::invalid_argument).
std::optional<ArtifactFileLocation> splitVariantUrl(std::string_view url);

}  // namespace ostrel::platform::data::client::service::artifact
