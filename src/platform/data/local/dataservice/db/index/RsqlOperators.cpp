/*
 * Builds the SQL condition for a single RSQL comparison, depending on the type of the index it is
 * used on. Argument texts are read into typed values first, so malformed input fails here, and the
 * values are then bound as parameters, never written into the SQL text. Lists and bounding boxes
 * both end in inList, the latter after being turned into tile keys. Operators that a type doesn't
 * offer fall back to the base class methods, which throw.
 */
#include "platform/data/local/dataservice/db/index/RsqlOperators.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/json/JsonWriter.h"
#include "platform/data/local/common/db/Query.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/index/IndexApi.h"
#include "qev/util/OstrelQuadFactory.h"

namespace ostrel::platform::data::local::dataservice::db::index {

using common::db::quoteIdentifier;
using common::db::Value;
using common::server::MalformedNumberException;

namespace {

[[noreturn]] void badNumber(const std::string& text) {
    throw MalformedNumberException("For input string: \"" + text + "\"");
}

// "column IN (...)" over bound values: one parameter each, or one JSON array for long lists.
Condition inList(const std::string& column, const std::vector<Value>& values) {
    // With no values this gives "IN ()", which SQLite accepts and which matches no row.
    Condition condition;
    if (values.size() <= RsqlOperators::maxListedValues) {
        condition.sql = quoteIdentifier(column) + " IN (";
        for (std::size_t i = 0; i < values.size(); ++i) condition.sql += i == 0 ? "?" : ", ?";
        condition.sql += ")";
        condition.params = values;
        return condition;
    }
    // The whole list travels as one parameter, so its length can't run into SQLite's limit on
    // bound parameters. The numbers 5 and 7 become "[5,7]", which json_each turns back into rows.
    std::string json = "[";
    for (const auto& value : values) {
        if (json.size() > 1) json += ',';
        // Only whole numbers and strings are expected; another kind of value would make std::get
        // throw.
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            json += std::to_string(*i);
        } else {
            base::json::appendQuoted(json, std::get<std::string>(value));
        }
    }
    json += "]";
    condition.sql = quoteIdentifier(column) + " IN (SELECT \"value\" FROM json_each(?))";
    condition.params.emplace_back(std::move(json));
    return condition;
}

std::string joined(const std::vector<std::string>& values) {
    std::string out;
    for (const auto& value : values) out += (out.empty() ? "" : ", ") + value;
    return out;
}

}  // namespace

std::int64_t parseLong(const std::string& text) {
    // Only the view is shortened, so a failure message still quotes the text as given.
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) badNumber(text);
    // This check also catches a second sign: without it "+-5" would lose its plus and be read as
    // -5. Spaces are refused too.
    for (const char c : digits) {
        if (c < '0' || c > '9') badNumber(text);
    }
    // Read with the sign so that the lowest value fits.
    const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    // A value outside 64 bits is refused like any malformed text: 9223372036854775808 fails, while
    // -9223372036854775808 is read.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) badNumber(text);
    return value;
}

double parseCoordinate(const std::string& text) {
    // Spaces and control characters are cut from both ends, unlike in parseLong, which refuses
    // them.
    std::size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    const std::string trimmed = text.substr(first, last - first);
    if (trimmed.empty()) throw MalformedNumberException("empty String");
    std::string_view number = trimmed;
    // The sign is taken off by hand because std::from_chars doesn't accept a leading plus; it is
    // put back on return.
    bool negative = false;
    if (number.front() == '+' || number.front() == '-') {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    // These two words count only in exactly this spelling. "nan" or "inf" fails the check of the
    // first character below.
    if (number == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (number == "Infinity") return negative ? -HUGE_VAL : HUGE_VAL;
    // Plain decimal notation with an optional exponent: a digit or a point first, nothing after the number.
    if (number.empty() || !((number.front() >= '0' && number.front() <= '9') || number.front() == '.')) {
        badNumber(trimmed);
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (end != number.data() + number.size() || (error != std::errc() && error != std::errc::result_out_of_range)) {
        badNumber(trimmed);
    }
    return negative ? -value : value;
}

// Refusals.

void RsqlOperators::unimplemented(const std::string& op) {
    // For operators that the store doesn't offer at all, whereas unsupported() is for operators
    // that don't fit the type of the index named.
    throw model::UnsupportedOperationException("Operator [" + op + "] is not supported by local Index API");
}

void RsqlOperators::unsupported(const std::string& op, const std::string& index) {
    throw model::UnsupportedOperationException("Operator [" + op + "] can't be used on index [" + index + "]");
}

Condition RsqlOperators::rsqlInBoundingBox(const std::string& field, const Values&, const Row&) const {
    // The default for index types without tiles; OstrelTileRsqlOperators overrides it.
    unsupported("=INBOUNDINGBOX=", field);
}
Condition RsqlOperators::rsqlInCircle(const std::string&, const Values&, const Row&) const {
    unimplemented("=INCIRCLE=");
}
Condition RsqlOperators::rsqlInCountry(const std::string&, const std::string&, const Row&) const {
    unimplemented("=INCOUNTRY=");
}
Condition RsqlOperators::rsqlInPolygon(const std::string&, const Values&, const Row&) const {
    unimplemented("=INPOLYGON=");
}

// Comparisons.

Value ComparisonOperators::convert(const Value& value, const std::string&, const Row&) const {
    // By default a list value is bound as it was read; LongRsqlOperators overrides this for time
    // windows.
    return value;
}

Condition ComparisonOperators::cmp(const std::string& field, const char* op, const std::string& value,
                                   const Row& row) const {
    // The field name is resolved to the table's column, and only that column is quoted into the
    // SQL. The value is bound as read, without the convert step that rsqlIn applies.
    const std::string& column = row.typedIndex(field);
    return Condition{quoteIdentifier(column) + " " + op + " ?", {read(value)}};
}

Condition ComparisonOperators::rsqlIn(const std::string& field, const Values& values, const Row& row) const {
    const std::string& column = row.typedIndex(field);
    std::vector<Value> read;
    read.reserve(values.size());
    // convert receives the resolved column, not the field name, because it looks up the column's
    // type in the table.
    for (const auto& text : values) read.push_back(convert(this->read(text), column, row));
    return inList(column, read);
}

Condition ComparisonOperators::rsqlOut(const std::string& field, const Values& values, const Row& row) const {
    Condition condition = rsqlIn(field, values, row);
    // Rows with NULL in the column match neither =in= nor =out=, since NOT applied to NULL is
    // still NULL.
    condition.sql = "NOT (" + condition.sql + ")";
    return condition;
}

Value BooleanRsqlOperators::read(const std::string& text) const {
    // Letter case is ignored for ASCII letters only, independent of the locale: "TRUE" gives 1,
    // but "1" and "yes" are refused.
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower == "true") return std::int64_t{1};
    if (lower == "false") return std::int64_t{0};
    throw std::invalid_argument("For input string: \"" + text + "\"");
}

Value LongRsqlOperators::read(const std::string& text) const {
    return parseLong(text);
}

Value LongRsqlOperators::convert(const Value& value, const std::string& column, const Row& row) const {
    const auto type = row.slotType(column);
    // Plain numbers and columns without a known type pass through. For a time window the value is
    // replaced by the start of its window.
    if (!type || type->kind() != model::Index::IndexType::Kind::TimeWindow) return value;
    return model::Index::windowStart(std::get<std::int64_t>(value), type->duration());
}

// Tiles.

std::vector<std::int64_t> OstrelTileRsqlOperators::tilesInBoundingBox(double north, double south, double east,
                                                                      double west) const {
    const qev::util::BoundingBox box(north, south, east, west);
    box.isValid();
    const auto iterator =
        qev::util::OstrelQuadFactory::instance().iterableBoundingBoxToMapQuad(box, zoomLevel_)->iterator();
    std::vector<std::int64_t> tiles;
    // The loop stops at one tile over the limit, which is enough to tell that the box is too large
    // without walking all of it: 3000 tiles pass, and the 3001st leads to the failure.
    const auto limit = static_cast<std::size_t>(IndexApi::maxOstrelTilesInQuery);
    while (tiles.size() <= limit && iterator->hasNext()) tiles.push_back(iterator->next()->getLongKey());
    if (tiles.size() > limit) {
        using base::json::doubleText;
        throw model::AssertionFailure("Bounding box [" + doubleText(north) + ", " + doubleText(south) + ", " +
                                      doubleText(east) + ", " + doubleText(west) + "] is too large at level [" +
                                      std::to_string(zoomLevel_) + "] for the local Index API.");
    }
    return tiles;
}

Condition OstrelTileRsqlOperators::rsqlInBoundingBox(const std::string& field, const Values& values,
                                                     const Row& row) const {
    if (values.size() != 4) {
        throw std::invalid_argument("requirement failed: Invalid bounding box coordinates [Buffer(" + joined(values) +
                                    ")]");
    }
    // The arguments are expected in the order north, south, east, west, as tilesInBoundingBox
    // takes them.
    double coordinates[4];
    for (std::size_t i = 0; i < 4; ++i) coordinates[i] = parseCoordinate(values[i]);
    const std::string& column = row.typedIndex(field);
    const auto tiles = tilesInBoundingBox(coordinates[0], coordinates[1], coordinates[2], coordinates[3]);
    // The tile keys become an ordinary value list, so a box covering many tiles uses inList's JSON
    // form.
    std::vector<Value> ids(tiles.begin(), tiles.end());
    return inList(column, ids);
}

}  // namespace ostrel::platform::data::local::dataservice::db::index
