#include "platform/data/client/service/metadata/MetadataEndpoints.h"

#include "base/text/EnumText.h"
#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/model/ModelSupport.h"

namespace ostrel::platform::data::client::service::metadata {

namespace {

std::string layerPath(const std::string& layer, const std::string& tail) {
    return "/layers/" + UriUtils::pathSegment(layer) + tail;
}

void append(QueryMap& to, const QueryMap& from) {
    to.insert(to.end(), from.begin(), from.end());
}

std::string contextText(model::VersionedLayerContext context) {
    return std::string(base::text::enumText(context));
}

}  // namespace

QueryMap MetadataEndpoint::additionalFieldsToQuery(const std::set<model::AdditionalField>& additionalFields) {
    auto value = model::AdditionalFields::queryValue(additionalFields);
    if (!value) return {};
    return {{"additionalFields", {*value}}};
}

QueryMap GetLatestVersion::query() const {
    return {{"startVersion", {startVersion_ ? std::to_string(*startVersion_) : std::string("-1")}}};
}

std::string GetLatestVersion::toString() const {
    return "GetLatestVersion(" +
           (startVersion_ ? "Some(" + std::to_string(*startVersion_) + ")" : std::string("None")) + ")";
}

GetParts::GetParts(std::int64_t numRequestedParts, std::string layer, std::string kind, std::string name)
    : numRequestedParts_(numRequestedParts),
      layer_(std::move(layer)),
      path_(layerPath(layer_, "/" + kind + "/parts")),
      name_(std::move(name)) {}

std::string GetParts::toString() const {
    return name_ + "(" + std::to_string(numRequestedParts_) + "," + layer_ + ")";
}

void PreparedMetadataEndpoint::appendSelection(const std::set<model::AdditionalField>& additionalFields,
                                               const std::optional<std::string>& partId) {
    append(query_, additionalFieldsToQuery(additionalFields));
    if (partId) query_.push_back({"part", {*partId}});
}

QueryPartitions::QueryPartitions(std::int64_t version, std::string layer, model::VersionedLayerContext context,
                                 std::set<model::AdditionalField> additionalFields, std::optional<std::string> partId)
    : PreparedMetadataEndpoint(layerPath(layer, "/partitions"),
                               {{"version", {std::to_string(version)}}, {"context", {contextText(context)}}},
                               "QueryPartitions(" + std::to_string(version) + "," + layer + "," +
                                   contextText(context) + "," + model::toText(additionalFields) + "," +
                                   model::toText(partId) + ")") {
    appendSelection(additionalFields, partId);
}

GetChanges::GetChanges(std::int64_t startVersion, std::int64_t endVersion, std::string layer,
                       model::VersionedLayerContext context, std::set<model::AdditionalField> additionalFields,
                       std::optional<std::string> partId)
    : PreparedMetadataEndpoint(layerPath(layer, "/changes"),
                               {{"startVersion", {std::to_string(startVersion)}},
                                {"endVersion", {std::to_string(endVersion)}},
                                {"context", {contextText(context)}}},
                               "GetChanges(" + std::to_string(startVersion) + "," + std::to_string(endVersion) + "," +
                                   layer + "," + contextText(context) + "," + model::toText(additionalFields) + "," +
                                   model::toText(partId) + ")") {
    appendSelection(additionalFields, partId);
}

GetVolatileChanges::GetVolatileChanges(std::int64_t sinceTime, std::string layer,
                                       std::set<model::AdditionalField> additionalFields)
    : PreparedMetadataEndpoint(layerPath(layer, "/changes"),
                               {{"sinceTime", {std::to_string(sinceTime)}}, {"flags", {"fullNextUrl"}}},
                               "GetVolatileChanges(" + std::to_string(sinceTime) + "," + layer + "," +
                                   model::toText(additionalFields) + ")") {
    appendSelection(additionalFields, std::nullopt);
}

}  // namespace ostrel::platform::data::client::service::metadata
