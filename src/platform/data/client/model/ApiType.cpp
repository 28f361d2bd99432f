#include "platform/data/client/model/ApiType.h"

namespace ostrel::platform::data::client {

const ApiType ApiType::ArtifactApiType{"ArtifactApiType", "artifact", "v1", true};
const ApiType ApiType::BlobstoreDataApiType{"BlobstoreDataApiType", "blob", "v1", false};
const ApiType ApiType::BlobstoreV2ApiType{"BlobstoreV2ApiType", "blob", "v2", false};
const ApiType ApiType::BlobstoreVolatileApiType{"BlobstoreVolatileApiType", "volatile-blob", "v1", false};
const ApiType ApiType::ConfigApiType{"ConfigApiType", "config", "v1", true};
const ApiType ApiType::IndexApiType{"IndexApiType", "index", "v1", false};
const ApiType ApiType::IngestApiType{"IngestApiType", "ingest", "v1", false};
const ApiType ApiType::InteractiveMapApiType{"InteractiveMapApiType", "interactive", "v1", false};
const ApiType ApiType::MetadataApiType{"MetadataApiType", "metadata", "v1", false};
const ApiType ApiType::PublishApiType{"PublishApiType", "publish", "v2", false};
const ApiType ApiType::QueryApiType{"QueryApiType", "query", "v1", false};
const ApiType ApiType::StreamApiType{"StreamApiType", "stream", "v2", false};

const std::vector<const ApiType*>& ApiType::values() {
    static const std::vector<const ApiType*> all{
        &ArtifactApiType, &BlobstoreDataApiType, &BlobstoreV2ApiType, &BlobstoreVolatileApiType,
        &ConfigApiType,   &IndexApiType,         &IngestApiType,      &InteractiveMapApiType,
        &MetadataApiType, &PublishApiType,       &QueryApiType,       &StreamApiType};
    return all;
}

}  // namespace ostrel::platform::data::client
