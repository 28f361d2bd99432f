/*
 * Validates byte ranges on construction, then trims them, renders them as HTTP range values and
 * hashes them. Offset and Range reject bad bounds in their constructors, so the ByteRange methods
 * build results through those and need no checks of their own. Each method branches on the kind
 * held in value_, with AllBytes as the fallback case. The list of additional metadata fields is
 * turned into query text separately.
 */
#include "platform/data/client/model/ByteRange.h"

#include <array>
#include <stdexcept>

#include "platform/data/client/model/ModelSupport.h"

namespace ostrel::platform::data::client::model {

Offset::Offset(std::int64_t s) : start(s) {
    if (s < 0) throw std::invalid_argument("requirement failed");
}

Range::Range(std::int64_t s, std::int64_t e) : start(s), end(e) {
    if (s < 0 || s > e) throw std::invalid_argument("requirement failed");
}

std::optional<ByteRange> ByteRange::dropBytes(std::int64_t n) const {
    // Even with n = 0 this gives Offset(0), which no longer equals AllBytes, though
    // containsAllBytes accepts both. A negative n fails in the Offset constructor.
    if (std::holds_alternative<AllBytes>(value_)) return ByteRange(Offset(n));
    if (auto* o = std::get_if<Offset>(&value_)) return ByteRange(Offset(o->start + n));
    const auto& r = std::get<Range>(value_);
    // The end is inclusive: for Range(1,9), dropping 8 bytes leaves Range(9,9), while dropping 9
    // gives 9 < 10 and thus nothing. Without this check the Range constructor would throw instead.
    if (r.end < r.start + n) return std::nullopt;
    return ByteRange(Range(r.start + n, r.end));
}

std::int64_t ByteRange::start() const {
    if (auto* o = std::get_if<Offset>(&value_)) return o->start;
    if (auto* r = std::get_if<Range>(&value_)) return r->start;
    return 0;
}

std::optional<std::int64_t> ByteRange::end() const {
    if (auto* r = std::get_if<Range>(&value_)) return r->end;
    return std::nullopt;
}

std::optional<std::string> ByteRange::headerValue() const {
    if (auto* o = std::get_if<Offset>(&value_)) return "bytes=" + std::to_string(o->start) + "-";
    if (auto* r = std::get_if<Range>(&value_))
        return "bytes=" + std::to_string(r->start) + "-" + std::to_string(r->end);
    return std::nullopt;
}

bool ByteRange::containsAllBytes(const ByteRange& range) {
    return range.isAllBytes() || (std::holds_alternative<Offset>(range.value_) && range.start() == 0);
}

std::size_t ByteRange::hash() const {
    // Seeding with the kind's index separates AllBytes from Offset(0), which are unequal but share
    // start 0 and an absent end.
    std::size_t seed = value_.index();
    support_detail::combine(seed, hashValue(start()));
    support_detail::combine(seed, hashValue(end()));
    return seed;
}

const std::set<AdditionalField> AdditionalFields::All = {
    AdditionalField::Checksum, AdditionalField::Crc, AdditionalField::DataSize, AdditionalField::CompressedDataSize};

std::optional<std::string> AdditionalFields::queryValue(const std::set<AdditionalField>& fields) {
    // The set iterates in enum order, with Checksum first, so the text follows this array instead:
    // {Checksum, DataSize} gives "dataSize,checksum".
    static constexpr std::array order = {AdditionalField::DataSize, AdditionalField::CompressedDataSize,
                                         AdditionalField::Checksum, AdditionalField::Crc};
    std::string value;
    for (const AdditionalField field : order) {
        if (!fields.count(field)) continue;
        if (!value.empty()) value += ",";
        value += base::text::enumText(field);
    }
    if (value.empty()) return std::nullopt;
    return value;
}

std::string ByteRange::toString() const {
    if (auto* o = std::get_if<Offset>(&value_)) return "Offset(" + std::to_string(o->start) + ")";
    if (auto* r = std::get_if<Range>(&value_))
        return "Range(" + std::to_string(r->start) + "," + std::to_string(r->end) + ")";
    return "AllBytes";
}

}  // namespace ostrel::platform::data::client::model
