/*
 * Converts raw field values into typed index values and gives the forms in which they are stored
 * and shown. An IndexType is picked by name through apply, and its valueOf then turns a raw value
 * into an IndexValue of the same kind or throws std::invalid_argument. From there columnValue
 * yields the value for a column, with a time reduced to the start of its window. A Partition
 * carries such values by name and checks its id and checksum as it is built.
 */
#include "platform/data/local/dataservice/db/model/Index.h"

#include <bit>
#include <limits>

#include "base/json/JsonWriter.h"
#include "platform/data/local/dataservice/db/model/Validators.h"
#include "qev/util/OstrelQuad.h"

namespace ostrel::platform::data::local::dataservice::db::model {

namespace {

// Changes ASCII letters only and ignores the locale, so other bytes, including those of UTF-8
// sequences, stay as they are.
std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

// Rounds down to a multiple of the duration, which must be above 0. With 600000, the value 1500000
// leaves 300000 and gives 1200000, while -1 gives -600000.
std::int64_t Index::windowStart(std::int64_t value, std::int32_t duration) {
    const std::int64_t d = duration;
    // The remainder takes the sign of the value, so for negative values the subtraction below
    // rounds towards zero: -1 becomes 0, one window too high.
    const std::int64_t remainder = value % d;
    const std::int64_t truncated = value - remainder;
    if (remainder >= 0) return truncated;
    // A negative value lies in the window below the truncated start, unless that start is the lowest one.
    if (truncated < std::numeric_limits<std::int64_t>::min() + d) return truncated;
    // Cannot overflow, since the test above has already returned for starts less than one duration
    // above the lowest value.
    return truncated - d;
}

// Serves the refusal message of valueOf. Strings are not quoted, so the text "5" and the number 5
// look the same there.
std::string Index::rawText(const RawValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return base::json::doubleText(d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

// Index values.

Index::IndexValue Index::IndexValue::ostrelTileValue(std::int64_t value, std::int32_t zoomLevel) {
    qev::util::OstrelQuad::validateLongKey(value);
    // Each level takes two bits below a leading 1, so half the position of the highest set bit is
    // the level: 5 is binary 101, highest bit 2, level 1; the keys 16 to 31 have bit 4, level 2.
    // The formula also gives level 1 for 8, whose highest bit is 3: it yields a level but does not
    // check the form of the key. The cast is there because countl_zero takes only unsigned types.
    const int level = (63 - std::countl_zero(static_cast<std::uint64_t>(value))) / 2;
    if (level != zoomLevel) {
        throw std::invalid_argument("requirement failed: " + std::to_string(value) +
                                    " is not a valid OSTREL tile ID at level " + std::to_string(zoomLevel));
    }
    return IndexValue(Kind::OstrelTile, value, zoomLevel);
}

// Times in one window share a column value, so the exact time cannot be read back from it. A tile
// gives its key alone, without the zoom level.
Index::Value Index::IndexValue::columnValue() const {
    switch (kind_) {
        case Kind::Bool:
            return std::int64_t{std::get<bool>(value_) ? 1 : 0};
        case Kind::TimeWindow:
            return windowStart(std::get<std::int64_t>(value_), parameter_);
        default:
            return value_;
    }
}

std::string Index::IndexValue::toString() const {
    switch (kind_) {
        case Kind::Bool:
            return std::string("BoolIndexValue(") + (std::get<bool>(value_) ? "true" : "false") + ")";
        case Kind::Int:
            return "IntIndexValue(" + std::to_string(std::get<std::int64_t>(value_)) + ")";
        case Kind::String:
            return "StringIndexValue(" + std::get<std::string>(value_) + ")";
        case Kind::OstrelTile:
            return "OstrelTileIndexValue(" + std::to_string(std::get<std::int64_t>(value_)) + "," +
                   std::to_string(parameter_) + ")";
        case Kind::TimeWindow:
            // Shows the time as given, not the window start that columnValue returns.
            return "TimeWindowIndexValue(" + std::to_string(std::get<std::int64_t>(value_)) + "," +
                   std::to_string(parameter_) + ")";
    }
    return "";
}

// Index types.

Index::IndexType Index::IndexType::TimeWindow(std::int32_t duration) {
    // The limit is inclusive: 600000 passes and 599999 throws. It also keeps a zero or negative
    // duration out of the window arithmetic.
    if (duration < 600000) {
        throw std::invalid_argument("requirement failed: Minimum duration is 600000, given: " +
                                    std::to_string(duration));
    }
    return IndexType(Kind::TimeWindow, duration);
}

// The name matches in any letter case, so "TimeWindow" works. A parameter that the chosen type
// does not use is ignored, not refused.
Index::IndexType Index::IndexType::apply(const std::string& name, std::optional<std::int32_t> duration,
                                         std::optional<std::int32_t> zoomLevel) {
    const std::string lower = lowerCase(name);
    if (lower == "ostreltile") {
        if (!zoomLevel) throw std::invalid_argument("zoomLevel must be specified for a ostreltile index");
        return OstrelTile(*zoomLevel);
    }
    if (lower == "timewindow") {
        if (!duration) throw std::invalid_argument("duration must be specified for a timewindow index");
        return TimeWindow(*duration);
    }
    if (lower == "bool") return Bool();
    if (lower == "int") return Int();
    if (lower == "string") return String();
    throw std::invalid_argument("invalid indexType: " + lower);
}

const std::string& Index::IndexType::id() const {
    // Indexed by the number of the kind, so the texts must follow the order of the Kind
    // enumerators. Being static, the array outlives the call and a reference into it can be
    // returned.
    static const std::string ids[] = {"bool", "int", "string", "ostreltile", "timewindow"};
    return ids[static_cast<int>(kind_)];
}

// The reverse of apply, with the parameters in the same order: a window of 600000 gives
// "timewindow", 600000 and no zoom level, and passing these to apply gives an equal type again.
std::tuple<std::string, std::optional<std::int32_t>, std::optional<std::int32_t>> Index::IndexType::unapply() const {
    switch (kind_) {
        case Kind::OstrelTile:
            return {id(), std::nullopt, parameter_};
        case Kind::TimeWindow:
            return {id(), parameter_, std::nullopt};
        default:
            return {id(), std::nullopt, std::nullopt};
    }
}

Index::IndexValue Index::IndexType::valueOf(const RawValue& value) const {
    // Always throws; the declared return type only lets the branches below write it as a return
    // value.
    const auto refuse = [&]() -> IndexValue {
        throw std::invalid_argument("value " + rawText(value) + " cannot be converted to type " + id());
    };
    switch (kind_) {
        case Kind::Bool:
            if (const auto* b = std::get_if<bool>(&value)) return IndexValue::boolValue(*b);
            return refuse();
        case Kind::String:
            if (const auto* s = std::get_if<std::string>(&value)) return IndexValue::stringValue(*s);
            return refuse();
        case Kind::Int:
        case Kind::OstrelTile:
        case Kind::TimeWindow: {
            // Only the 64-bit alternative is accepted. A 32-bit integer, a double or a numeric
            // string is refused, not converted.
            const auto* i = std::get_if<std::int64_t>(&value);
            if (!i) return refuse();
            if (kind_ == Kind::Int) return IndexValue::intValue(*i);
            // Can still throw for an integer, when the key does not lie at this type's zoom level.
            if (kind_ == Kind::OstrelTile) return IndexValue::ostrelTileValue(*i, parameter_);
            return IndexValue::timeWindowValue(*i, parameter_);
        }
    }
    return refuse();
}

// Index rows.

Index::Partition::Partition(std::string id, std::optional<std::int64_t> size, std::optional<std::string> checksum,
                            std::optional<std::string> crc, std::optional<std::string> metadata, Instant timestamp,
                            std::map<std::string, IndexValue> fields)
    : id_(std::move(id)),
      size_(size),
      checksum_(std::move(checksum)),
      crc_(std::move(crc)),
      metadata_(std::move(metadata)),
      timestamp_(timestamp),
      fields_(std::move(fields)) {
    // Reads the members because the parameters have been moved from. An absent or empty checksum
    // skips the hex check, and size, crc and metadata are stored without one.
    Validators::validateUUID(id_);
    if (checksum_ && !checksum_->empty()) Validators::validateHexString(*checksum_);
}

}  // namespace ostrel::platform::data::local::dataservice::db::model
