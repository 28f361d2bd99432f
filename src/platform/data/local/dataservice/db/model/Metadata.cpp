/*
 * Checks partition records while they are built and turns the metadata records into text,
 * milliseconds and hash values. Both ways to build a partition from values, and with(), end in the
 * constructor that takes Fields, which runs check() before the object can be used. The toString
 * methods pass their fields in a fixed order to text(), which writes each one through the put()
 * overload for its type. Nested records are turned into strings first and then written unchanged.
 */
#include "platform/data/local/dataservice/db/model/Metadata.h"

#include <sstream>

#include "platform/data/local/dataservice/db/model/Validators.h"

namespace ostrel::platform::data::local::dataservice::db::model {

namespace {

// An absent handle or checksum is accepted, but a present checksum must not be empty, because
// validateHexString rejects empty text. Layer, version, crc and the sizes pass through unchecked.
void check(const Metadata::Partition::Fields& fields) {
    Validators::validateGenericPartitionId(fields.partition);
    if (fields.handle) Validators::validateDataHandle(*fields.handle);
    if (fields.checksum) Validators::validateHexString(*fields.checksum);
}

// The values of a record's text form: absent optionals as "None".
void put(std::ostringstream& out, const std::string& value) {
    out << value;
}
void put(std::ostringstream& out, std::int64_t value) {
    out << value;
}
void put(std::ostringstream& out, bool value) {
    out << (value ? "true" : "false");
}
void put(std::ostringstream& out, const Metadata::Instant& value) {
    out << Metadata::toMillis(value);
}
void put(std::ostringstream& out, const zri::ZRI& value) {
    out << value.toString();
}
void put(std::ostringstream& out, const std::vector<std::string>& values) {
    out << "[";
    for (std::size_t i = 0; i < values.size(); ++i) out << (i ? "," : "") << values[i];
    out << "]";
}
// Unwraps the optional and hands the value to the overload for its type. Overloads for standard or
// built-in types must be declared above this template, since argument-dependent lookup would not
// find later ones here.
template <class T>
void put(std::ostringstream& out, const std::optional<T>& value) {
    if (value) {
        put(out, *value);
    } else {
        out << "None";
    }
}

// The fold over the comma operator visits the values from left to right, so the text keeps the
// argument order. For example, the name LayerVersion with layer a, version 3 and 1000 milliseconds
// gives LayerVersion(a,3,1000).
template <class... V>
std::string text(const char* name, const V&... values) {
    std::ostringstream out;
    out << name << "(";
    bool first = true;
    ((out << (first ? "" : ","), put(out, values), first = false), ...);
    out << ")";
    return out.str();
}

}  // namespace

Metadata::Partition::Partition(Fields fields) : fields_(std::move(fields)) {
    // Checks the member, because the parameter has already been moved from. A throw here means
    // that no object comes into being.
    check(fields_);
}

Metadata::Partition::Partition(std::string layer, std::string partition, std::int64_t version,
                               std::optional<std::string> handle, std::optional<std::string> checksum,
                               std::optional<std::string> crc, std::optional<std::int64_t> size,
                               std::optional<std::int64_t> compressedSize, std::optional<Instant> timestamp)
    : Partition(Fields{std::move(layer), std::move(partition), version, std::move(handle), std::move(checksum),
                       std::move(crc), size, compressedSize, timestamp}) {}

Metadata::Partition Metadata::Partition::with(const std::function<void(Fields&)>& change) const {
    Fields copy = fields_;
    // The change works on a copy, so this record stays as it was even if the new values fail the
    // check.
    change(copy);
    return Partition(std::move(copy));
}

std::string Metadata::Partition::toString() const {
    const auto& f = fields_;
    return text("Partition", f.layer, f.partition, f.version, f.handle, f.checksum, f.crc, f.size, f.compressedSize,
                f.timestamp);
}

std::string Metadata::NewVersion::toString() const {
    return text("NewVersion", version, commitStartedAt, commitStartedBy, token, layers);
}

std::string Metadata::Version::toString() const {
    return text("Version", version, timestamp, commitStartedAt, commitStartedBy);
}

std::string Metadata::Dependency::toString() const {
    return text("Dependency", baseVersion, zri, version, direct);
}

std::string Metadata::VersionInfo::toString() const {
    std::string counts = "{";
    for (const auto& [layer, count] : partitionCounts) {
        // The text starts as the single character "{", so a size above 1 means that an entry has
        // already been written. Layers a with 2 and b with 5 give {a->2,b->5}, in the map's key
        // order.
        counts += (counts.size() > 1 ? "," : "") + layer + "->" + std::to_string(count);
    }
    counts += "}";
    std::string deps = "[";
    for (std::size_t i = 0; i < dependencies.size(); ++i) deps += (i ? "," : "") + dependencies[i].toString();
    deps += "]";
    return text("VersionInfo", version.toString(), counts, deps);
}

std::string Metadata::LayerVersion::toString() const {
    return text("LayerVersion", layer, version, timestamp);
}

std::int64_t Metadata::toMillis(Instant instant) {
    return instant.time_since_epoch().count();
}

Metadata::Instant Metadata::fromMillis(std::int64_t millis) {
    return Instant(std::chrono::milliseconds(millis));
}

}  // namespace ostrel::platform::data::local::dataservice::db::model

// Hashes the same four fields that the defaulted equality compares. The hash must not come to
// depend on anything equality ignores, or equal dependencies could land in different buckets.
std::size_t std::hash<ostrel::platform::data::local::dataservice::db::model::Metadata::Dependency>::operator()(
    const ostrel::platform::data::local::dataservice::db::model::Metadata::Dependency& d) const {
    std::size_t seed = std::hash<std::int64_t>()(d.baseVersion);
    // The running seed feeds into each step, so the order of the mix calls is part of the result.
    auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<ostrel::zri::ZRI>()(d.zri));
    mix(std::hash<std::int64_t>()(d.version));
    mix(std::hash<bool>()(d.direct));
    return seed;
}
