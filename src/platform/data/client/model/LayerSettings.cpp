/*
 * Maps setting texts to enum values regardless of letter case, and builds index definitions. Each
 * lookup tries the known constants first and logs a warning when none matches. What follows
 * differs by type: data redundancy fails, an index type becomes Unsupported, and the two ttl types
 * keep the unknown text. Index definitions are checked in their constructor, so direct
 * construction and the builder obey the same rules.
 */
#include "platform/data/client/model/LayerSettings.h"

#include "base/log/Log.h"

namespace ostrel::platform::data::client::model {

namespace {

// The warning of a text that names no constant, under the logger of the model type `loggerType` (log lines show
// loggers by their short name; the qualified name is com.ostrel.platform.data.client.model.<loggerType>).
void warnUnknown(const std::string& loggerType, std::string_view what, std::string_view text,
                 std::string_view received) {
    base::log::getLogger(loggerType)->warn("Unsupported {}: {} for {} received", what, text, received);
}

template <class E>
std::optional<E> find(std::string_view text) {
    return base::text::findEnum<E>(text, base::text::LetterCase::Ignore);
}

}  // namespace

template <>
DataRedundancy valueOfIgnoreCase<DataRedundancy>(std::string_view text) {
    if (auto found = find<DataRedundancy>(text)) return *found;
    warnUnknown("VolatileVolume", "data redundancy enum", text, "volatile volume");
    // There is no fallback value for redundancy, so the caller gets an exception in addition to
    // the warning.
    throw NoSuchElementException("Unsupported data redundancy option " + std::string(text));
}

template <>
IndexType valueOfIgnoreCase<IndexType>(std::string_view text) {
    if (auto found = find<IndexType>(text)) return *found;
    warnUnknown("IndexType", "index type", text, "index layer");
    // Unknown index types all collapse into this one constant; the received text survives only in
    // the log line.
    return IndexType::Unsupported;
}

template <>
Ttl valueOfIgnoreCase<Ttl>(std::string_view text) {
    if (auto found = find<TtlConstant>(text)) return *found;
    warnUnknown("IndexType", "ttl enum", text, "index layer");
    // The text is kept as received, with its letter case, so an unknown ttl is carried along
    // instead of failing the read.
    return Ttl::unknown(std::string(text));
}

template <>
ObjectStoreLayerTtl valueOfIgnoreCase<ObjectStoreLayerTtl>(std::string_view text) {
    if (auto found = find<ObjectStoreLayerTtlConstant>(text)) return *found;
    warnUnknown("ObjectStoreLayerTtl", "ttl enum", text, "objectstore layer");
    return ObjectStoreLayerTtl::unknown(std::string(text));
}

IndexDefinition::IndexDefinition(std::string name, IndexType indexType, std::optional<std::int64_t> duration,
                                 std::optional<std::int32_t> zoomLevel)
    : name(std::move(name)), indexType(indexType), duration(duration), zoomLevel(zoomLevel) {
    // Each check runs one way only: a TimeWindow needs a duration, but a duration given with
    // another type is accepted and stored. Only presence counts, so a duration of 0 passes.
    require(indexType != IndexType::TimeWindow || duration, "duration not defined");
    require(indexType != IndexType::OstrelTile || zoomLevel, "zoomLevel not defined");
}

IndexDefinition::Builder& IndexDefinition::Builder::withName(std::string value) {
    name_ = std::move(value);
    return *this;
}

IndexDefinition::Builder& IndexDefinition::Builder::withIndexType(IndexType value) {
    indexType_ = value;
    return *this;
}

IndexDefinition::Builder& IndexDefinition::Builder::withDuration(std::int64_t value) {
    duration_ = value;
    return *this;
}

IndexDefinition::Builder& IndexDefinition::Builder::withZoomLevel(std::int32_t value) {
    zoomLevel_ = value;
    return *this;
}

IndexDefinition IndexDefinition::Builder::build() const {
    // Fetching the name in its own statement fixes which error comes first when both are missing;
    // as two call arguments, their evaluation order would be unspecified.
    const auto& name = required(name_, "name");
    return IndexDefinition(name, required(indexType_, "indexType"), duration_, zoomLevel_);
}

}  // namespace ostrel::platform::data::client::model
