/*
 * Builds the path, query and log text of the by-id query requests. Each endpoint constructor
 * computes all three up front and passes them to QueryEndpoint, whose accessors then just return
 * the stored values. The query helpers put the request's own parameters first and leave the shared
 * tail, ids and additional fields, to addTail.
 */
#include "platform/data/client/service/query/QueryEndpoints.h"

#include "base/text/EnumText.h"
#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/model/ModelSupport.h"

namespace ostrel::platform::data::client::service::query {

namespace {

// Used for both the query value and the description, so the two show the same spelling of the
// context.
std::string contextText(model::VersionedLayerContext context) {
    return std::string(base::text::enumText(context));
}

// Appends the optional parameters, leaving each out entirely when it has no value. Ids {"a", "b"}
// become one "partition" entry with two values, whereas the additional fields are first folded
// into a single value.
void addTail(QueryMap& query, const std::vector<std::string>& partitionIds,
             const std::set<model::AdditionalField>& additionalFields) {
    if (!partitionIds.empty()) query.push_back({"partition", partitionIds});
    if (auto fields = model::AdditionalFields::queryValue(additionalFields)) {
        query.push_back({"additionalFields", {*fields}});
    }
}

// The layer is absent here because this request names it only in the path.
QueryMap partitionsQuery(std::int64_t version, const std::vector<std::string>& ids, model::VersionedLayerContext c,
                         const std::set<model::AdditionalField>& fields) {
    QueryMap q{{"version", {std::to_string(version)}}, {"context", {contextText(c)}}};
    addTail(q, ids, fields);
    return q;
}

// Carries the layer as a parameter besides its place in the path. This copy is the raw id; only
// the path segment goes through UriUtils::pathSegment.
QueryMap changesQuery(std::int64_t start, std::int64_t end, const std::string& layer,
                      const std::vector<std::string>& ids, model::VersionedLayerContext c,
                      const std::set<model::AdditionalField>& fields) {
    QueryMap q{{"startVersion", {std::to_string(start)}},
               {"endVersion", {std::to_string(end)}},
               {"layer", {layer}},
               {"context", {contextText(c)}}};
    addTail(q, ids, fields);
    return q;
}

QueryMap volatileQuery(std::int64_t since, const std::string& layer, const std::vector<std::string>& ids,
                       const std::set<model::AdditionalField>& fields) {
    QueryMap q{{"sinceTime", {std::to_string(since)}}, {"layer", {layer}}};
    addTail(q, ids, fields);
    return q;
}

}  // namespace

// The path must be built from layer_, as the parameter has already been moved from. This relies on
// layer_ being declared before path_ in the class, since members are initialized in declaration
// order.
QueryEndpoint::QueryEndpoint(std::string layer, const std::string& endpointPath, QueryMap query, std::string text)
    : layer_(std::move(layer)),
      path_("/layers/" + UriUtils::pathSegment(layer_) + endpointPath),
      query_(std::move(query)),
      text_(std::move(text)) {}

// The layer is copied to the base, not moved: the description reads it too, and the evaluation
// order of arguments is unspecified.
QueryPartitionsById::QueryPartitionsById(std::int64_t version, std::string layer, std::vector<std::string> partitionIds,
                                         model::VersionedLayerContext context,
                                         std::set<model::AdditionalField> additionalFields)
    : QueryEndpoint(layer, "/partitions", partitionsQuery(version, partitionIds, context, additionalFields),
                    "QueryPartitionsById(" + std::to_string(version) + "," + layer + "," + model::toText(partitionIds) +
                        "," + contextText(context) + "," + model::toText(additionalFields) + ")") {}

// With versions 3 and 5 on layer "roads", the text starts "GetChangesById(3,5,roads," and the
// query starts with startVersion=3 and endVersion=5.
GetChangesById::GetChangesById(std::int64_t startVersion, std::int64_t endVersion, std::string layer,
                               std::vector<std::string> partitionIds, model::VersionedLayerContext context,
                               std::set<model::AdditionalField> additionalFields)
    : QueryEndpoint(
          layer, "/changes", changesQuery(startVersion, endVersion, layer, partitionIds, context, additionalFields),
          "GetChangesById(" + std::to_string(startVersion) + "," + std::to_string(endVersion) + "," + layer + "," +
              model::toText(partitionIds) + "," + contextText(context) + "," + model::toText(additionalFields) + ")") {}

// Shares the "/changes" suffix with GetChangesById, but sends sinceTime and no context.
GetVolatileChangesById::GetVolatileChangesById(std::int64_t sinceTime, std::string layer,
                                               std::vector<std::string> partitionIds,
                                               std::set<model::AdditionalField> additionalFields)
    : QueryEndpoint(layer, "/changes", volatileQuery(sinceTime, layer, partitionIds, additionalFields),
                    "GetVolatileChangesById(" + std::to_string(sinceTime) + "," + layer + "," +
                        model::toText(partitionIds) + "," + model::toText(additionalFields) + ")") {}

}  // namespace ostrel::platform::data::client::service::query
