/*
 * Turns feature requests into query parameters and into readable text, and counts the distinct
 * features a read has received. A query is an ordered list of keys with their values; each request
 * starts from its own fixed parameters and merges further groups into it, where a later group
 * replaces an earlier entry of the same key. Optional settings that are not given yield empty
 * groups and so leave no trace in the query. The feature counter stands apart from this: parallel
 * requests share it, so a mutex guards its set of ids.
 */
#include "platform/data/client/service/interactiveMap/InteractiveMapEndpoints.h"

#include <algorithm>

#include "base/json/JsonWriter.h"
#include "base/text/EnumText.h"
#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/model/ModelSupport.h"

namespace ostrel::platform::data::client::service::interactiveMap {

namespace {

// Spelled out because std::to_string would turn a bool into 1 or 0.
std::string boolText(bool b) {
    return b ? "true" : "false";
}

// Joins without escaping, so the result is for display and not for a URL.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
    return out;
}

// A std::set iterates in sorted order, so equal selections give equal text: b and a print as
// Set(a,b).
std::string selectionText(const std::set<std::string>& selection) {
    return "Set(" + joined(std::vector<std::string>(selection.begin(), selection.end())) + ")";
}

// Unlike a selection, the parameters keep the order in which they were given.
std::string searchText(const std::vector<SearchParam>& params) {
    std::vector<std::string> texts;
    for (const auto& p : params) texts.push_back(p.toString());
    return "Set(" + joined(texts) + ")";
}

// Appends the context and the version of a read, each when given.
void mergeReadScope(QueryMap& q, std::optional<InteractiveMapContext> context, std::optional<std::int64_t> version) {
    // An absent context or version yields an empty map, and merging that changes nothing.
    InteractiveMapApi::mergeQuery(q, InteractiveMapApi::contextQueryParameters(context));
    InteractiveMapApi::mergeQuery(q, InteractiveMapApi::versionQueryParam(version));
}

}  // namespace

// Only the layer id is encoded as a path segment; tail is appended as it stands and has to bring
// its own leading slash.
std::string InteractiveMapApi::layerPath(const std::string& layerId, const std::string& tail) {
    return "/layers/" + UriUtils::pathSegment(layerId) + tail;
}

// Merges from into to by key. An existing key keeps its position but loses its old values: limit=5
// merged with limit=9 leaves limit=9, not both. New keys go to the end.
void InteractiveMapApi::mergeQuery(QueryMap& to, const QueryMap& from) {
    for (const auto& entry : from) {
        const std::string& key = entry.first;
        auto it = std::find_if(to.begin(), to.end(), [&key](const auto& e) { return e.first == key; });
        if (it != to.end()) {
            it->second = entry.second;
        } else {
            to.push_back(entry);
        }
    }
}

// An empty selection gives an empty value list, while the key itself stays in the query map.
std::vector<std::string> InteractiveMapApi::getSelection(const std::set<std::string>& selection) {
    return {selection.begin(), selection.end()};
}

// A missing limit is sent as the default; a given one is passed on without a range check.
std::vector<std::string> InteractiveMapApi::getLimit(std::optional<std::int32_t> limit) {
    return {std::to_string(limit.value_or(DEFAULT_LIMIT))};
}

// Works on the text of each parameter and groups values by key, in order of first appearance. For
// a=1, a=2, a=1 the result is the single key a with the values 1 and 2.
QueryMap InteractiveMapApi::getSearchParams(const std::vector<SearchParam>& searchParam) {
    QueryMap out;
    for (const auto& param : searchParam) {
        const std::string text = param.toString();
        const auto eq = text.find('=');
        std::string key = text;
        // Stands for a parameter without a usable equals sign, whose whole text becomes the key.
        std::string value = EmptyQueryValue();
        // Splits at the first equals sign only: a=b=c gives key a and value b=c. With the sign at
        // position 0 the key would be empty, so such a text is kept whole as the key.
        if (eq != std::string::npos && eq >= 1) {
            key = text.substr(0, eq);
            value = text.substr(eq + 1);
        }
        auto it = std::find_if(out.begin(), out.end(), [&key](const auto& e) { return e.first == key; });
        if (it == out.end()) {
            out.emplace_back(key, std::vector<std::string>{value});
        } else if (std::find(it->second.begin(), it->second.end(), value) == it->second.end()) {
            // Reached only when the key is known and the value is new, so repeated values are sent
            // once.
            it->second.push_back(value);
        }
    }
    return out;
}

// Each option that is set is added on its own, whether or not clustering is chosen. The keys are
// all different, so they can be appended without a search for duplicates. Their spelling is part
// of the request, including the mix of relativeResolution and countmode.
QueryMap InteractiveMapApi::getClusteringParameters(const ClusteringOptions& o) {
    QueryMap out;
    auto add = [&out](const char* key, std::string value) { out.emplace_back(key, std::vector<std::string>{value}); };
    if (o.clustering) add("clustering", std::string(base::text::enumText(*o.clustering)));
    if (o.relativeResolution) add("clustering.relativeResolution", std::to_string(*o.relativeResolution));
    if (o.noBuffer) add("clustering.noBuffer", boolText(*o.noBuffer));
    if (o.countMode) add("clustering.countmode", std::string(base::text::enumText(*o.countMode)));
    if (o.absoluteResolution) add("clustering.absoluteResolution", std::to_string(*o.absoluteResolution));
    if (o.property) add("clustering.property", *o.property);
    if (o.pointMode) add("clustering.pointmode", boolText(*o.pointMode));
    if (o.singleCoord) add("clustering.singlecoord", boolText(*o.singleCoord));
    if (o.sampling) add("clustering.sampling", std::string(base::text::enumText(*o.sampling)));
    return out;
}

// Gives one entry or none, so callers can merge the result without testing the option themselves.
QueryMap InteractiveMapApi::contextQueryParameters(std::optional<InteractiveMapContext> context) {
    if (!context) return {};
    return {{"context", {std::string(base::text::enumText(*context))}}};
}

QueryMap InteractiveMapApi::versionQueryParam(std::optional<std::int64_t> version) {
    if (!version) return {};
    return {{"version", {std::to_string(*version)}}};
}

QueryMap InteractiveMapApi::authorQueryParam(std::optional<std::string> author) {
    if (!author) return {};
    return {{"author", {*author}}};
}

GetFeatureCollectionByBbox::GetFeatureCollectionByBbox(
    std::string layerId, BoundingBox bbox, std::vector<SearchParam> searchParam, std::set<std::string> selection,
    std::optional<std::int32_t> limit, ClusteringOptions clusteringOptions,
    std::optional<InteractiveMapContext> context, std::optional<std::int64_t> version)
    : layerId_(std::move(layerId)),
      bbox_(bbox),
      searchParam_(std::move(searchParam)),
      selection_(std::move(selection)),
      limit_(limit),
      clusteringOptions_(std::move(clusteringOptions)),
      context_(context),
      version_(version) {}

// Used to make the parts of a split read: the original stays as it is, and layer, filters, limit
// and version carry over to each part.
GetFeatureCollectionByBbox GetFeatureCollectionByBbox::withBbox(const BoundingBox& bbox) const {
    GetFeatureCollectionByBbox copy = *this;
    copy.bbox_ = bbox;
    return copy;
}

// The order of the merges decides who wins. Search parameters come after the fixed entries, so one
// with the key limit would replace the limit set here; clustering, context and version come later
// still.
QueryMap GetFeatureCollectionByBbox::query() const {
    using base::json::doubleText;
    QueryMap q = {{"west", {doubleText(bbox_.westLongitude)}}, {"north", {doubleText(bbox_.northLatitude)}},
                  {"east", {doubleText(bbox_.eastLongitude)}}, {"south", {doubleText(bbox_.southLatitude)}},
                  {"selection", getSelection(selection_)},     {"limit", getLimit(limit_)}};
    mergeQuery(q, getSearchParams(searchParam_));
    mergeQuery(q, getClusteringParameters(clusteringOptions_));
    mergeReadScope(q, context_, version_);
    return q;
}

// The clustering options are left out, so two requests that differ only in them print the same
// text.
std::string GetFeatureCollectionByBbox::toString() const {
    return "GetFeatureCollectionByBbox(" + layerId_ + "," + bbox_.toString() + "," + searchText(searchParam_) + "," +
           selectionText(selection_) + "," + model::toText(limit_) + "," + model::toText(context_) + "," +
           model::toText(version_) + ")";
}

GetFeatureCollectionByIds::GetFeatureCollectionByIds(std::string layerId, std::vector<std::string> ids,
                                                     std::set<std::string> selection,
                                                     std::optional<InteractiveMapContext> context,
                                                     std::optional<std::int64_t> version,
                                                     std::optional<std::string> author)
    : layerId_(std::move(layerId)),
      ids_(std::move(ids)),
      selection_(std::move(selection)),
      context_(context),
      version_(version),
      author_(std::move(author)) {}

// Takes the list by value and moves it in, so a caller that hands over a temporary pays for no
// second copy.
GetFeatureCollectionByIds GetFeatureCollectionByIds::withIds(std::vector<std::string> ids) const {
    GetFeatureCollectionByIds copy = *this;
    copy.ids_ = std::move(ids);
    return copy;
}

// All ids are values of the one key id. No limit is sent, since the list itself bounds the answer.
QueryMap GetFeatureCollectionByIds::query() const {
    QueryMap q = {{"id", ids_}, {"selection", getSelection(selection_)}};
    mergeReadScope(q, context_, version_);
    mergeQuery(q, authorQueryParam(author_));
    return q;
}

std::string GetFeatureCollectionByIds::toString() const {
    return "GetFeatureCollectionByIds(" + layerId_ + ",List(" + joined(ids_) + ")," + selectionText(selection_) + "," +
           model::toText(context_) + "," + model::toText(version_) + "," + model::toText(author_) + ")";
}

GetFeatureCollectionByIterate::GetFeatureCollectionByIterate(std::string layerId, std::string pageToken,
                                                             std::set<std::string> selection,
                                                             std::optional<std::int32_t> limit,
                                                             std::optional<InteractiveMapContext> context,
                                                             std::optional<std::int64_t> version)
    : layerId_(std::move(layerId)),
      pageToken_(std::move(pageToken)),
      selection_(std::move(selection)),
      limit_(limit),
      context_(context),
      version_(version) {}

// The page token says where to go on; selection and limit are sent again with each page.
QueryMap GetFeatureCollectionByIterate::query() const {
    QueryMap q = {{"pageToken", {pageToken_}}, {"selection", getSelection(selection_)}, {"limit", getLimit(limit_)}};
    mergeReadScope(q, context_, version_);
    return q;
}

// Limit, context and version do not appear in the text.
std::string GetFeatureCollectionByIterate::toString() const {
    return "GetFeatureCollectionByIterate(" + layerId_ + "," + pageToken_ + "," + selectionText(selection_) + ")";
}

GetFeatureCollectionBySearchParam::GetFeatureCollectionBySearchParam(
    std::string layerId, std::vector<SearchParam> searchParam, std::set<std::string> selection,
    std::optional<std::int32_t> limit, std::optional<InteractiveMapContext> context,
    std::optional<std::int64_t> version, std::optional<std::string> author)
    : layerId_(std::move(layerId)),
      searchParam_(std::move(searchParam)),
      selection_(std::move(selection)),
      limit_(limit),
      context_(context),
      version_(version),
      author_(std::move(author)) {}

// As with the bounding box, search parameters can replace selection or limit, and are themselves
// replaced by context, version or author of the same key.
QueryMap GetFeatureCollectionBySearchParam::query() const {
    QueryMap q = {{"selection", getSelection(selection_)}, {"limit", getLimit(limit_)}};
    mergeQuery(q, getSearchParams(searchParam_));
    mergeReadScope(q, context_, version_);
    mergeQuery(q, authorQueryParam(author_));
    return q;
}

// Shows layer, search and selection only; requests that differ in limit, context, version or
// author look alike.
std::string GetFeatureCollectionBySearchParam::toString() const {
    return "GetFeatureCollectionBySearchParam(" + layerId_ + "," + searchText(searchParam_) + "," +
           selectionText(selection_) + ")";
}

// Sends the ids and, when given, the context; there is no version to choose.
QueryMap DeleteFeatures::query() const {
    QueryMap q = {{"id", ids_}};
    mergeQuery(q, contextQueryParameters(context_));
    return q;
}

// Brings the limit into the range from 1 to MaxLimit: a missing one becomes DefaultLimit, 0 and
// negative values become 1, and 2 stays 2. The lower bound matters for limitReached, which
// converts the limit to an unsigned type.
std::shared_ptr<FeatureCounter> FeatureCounter::apply(std::optional<std::int32_t> limit) {
    std::int32_t l = limit.value_or(DefaultLimit);
    if (l > MaxLimit) l = MaxLimit;
    if (l < 2) l = 1;
    return std::shared_ptr<FeatureCounter>(new FeatureCounter(l));
}

// Adds ids to a set, so a feature delivered by two parts counts once. Features without an id all
// enter as the empty string and together count as one.
void FeatureCounter::addFeatures(const FeatureCollection& collection) {
    if (!collection.features) return;
    std::lock_guard lock(mutex_);
    for (const auto& f : *collection.features) idSet_.insert(f.getId().value_or(""));
}

// With a limit of 3, the ids a, b, a make 2 distinct ones and the limit is not reached; a further
// c reaches it.
bool FeatureCounter::limitReached() const {
    std::lock_guard lock(mutex_);
    return idSet_.size() >= static_cast<std::size_t>(limit_);
}

// Can exceed the limit, because addFeatures takes in a whole collection without stopping at it.
std::size_t FeatureCounter::count() const {
    std::lock_guard lock(mutex_);
    return idSet_.size();
}

}  // namespace ostrel::platform::data::client::service::interactiveMap
