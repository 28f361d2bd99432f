#include "platform/data/client/model/internal/SchemaDetails.h"

#include "platform/data/client/model/WireRecord.h"

namespace ostrel::platform::data::client::model::internal {

namespace {

// The read forms, resource names as texts.
struct ArtifactWire {
    std::string artifactId;
    ZonedDateTime created;
    std::string groupId;
    std::string zri;
    ZonedDateTime updated;
    std::string version;
};
BOOST_DESCRIBE_STRUCT(ArtifactWire, (), (artifactId, created, groupId, zri, updated, version))

struct SchemaWire {
    std::string artifactId;
    ZonedDateTime created;
    std::string groupId;
    std::string zri;
    std::string name;
    std::string summary;
    ZonedDateTime updated;
    std::string version;
};
BOOST_DESCRIBE_STRUCT(SchemaWire, (), (artifactId, created, groupId, zri, name, summary, updated, version))

struct SchemaDetailsWire {
    std::vector<ArtifactWire> artifacts;
    SchemaWire schema;
    std::vector<Variant> variants;
};
BOOST_DESCRIBE_STRUCT(SchemaDetailsWire, (), (artifacts, schema, variants))

}  // namespace

SchemaDetails SchemaDetails::unmarshalSchemaDetails(std::string_view text) {
    return unmarshalSchemaDetails(base::json::parseJson(text));
}

SchemaDetails SchemaDetails::unmarshalSchemaDetails(const boost::json::value& json) {
    auto wire = readWireRecord<SchemaDetailsWire>(json);
    std::vector<Artifact> artifacts;
    artifacts.reserve(wire.artifacts.size());
    for (auto& a : wire.artifacts) {
        artifacts.push_back({std::move(a.artifactId), std::move(a.created), std::move(a.groupId),
                             zri::ZRI::fromString(a.zri), std::move(a.updated), std::move(a.version)});
    }
    auto& s = wire.schema;
    Schema schema{std::move(s.artifactId), std::move(s.created), std::move(s.groupId), zri::ZRI::fromString(s.zri),
                  std::move(s.name),       std::move(s.summary), std::move(s.updated), std::move(s.version)};
    return {std::move(artifacts), std::move(schema), std::move(wire.variants)};
}

}  // namespace ostrel::platform::data::client::model::internal
