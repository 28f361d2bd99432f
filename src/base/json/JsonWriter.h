#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base::json {

// The members of an object in the printed (hash) order: 16 buckets at first, doubling while the member count
// exceeds three quarters of them; bucket = (h ^ (h >>> 16)) & (buckets - 1) with h the 31-polynomial hash of the
// key's UTF-16 units; buckets ascending, insertion order within a bucket.
std::vector<const boost::json::key_value_pair*> hashOrder(const boost::json::object& object);

// Indented by four blanks per level, "\n" line ends, objects in hash order, numbers in their shortest form.
std::string writeIndented(const boost::json::value& value);

// One line, no blanks, objects in hash order.
std::string writeCompact(const boost::json::value& value);

// One line, no blanks, the members of each object in their own order.
std::string writeCompactInOrder(const boost::json::value& value);

// The 31-polynomial hash (mod 2^32) of the UTF-16 code units of a UTF-8 text; a byte that does not start or
// continue a valid UTF-8 sequence counts as U+FFFD.
std::uint32_t keyHash(std::string_view utf8);

// Bucket count of an object holding `size` members: 16, doubled while size exceeds three quarters of it.
std::size_t bucketCount(std::size_t size);

// A double in the shortest text that reads back to the same value, with at least one digit after the point;
// plain for magnitudes in [0.001, 10^7) ("13.0", "-0.0", "0.5"), otherwise a mantissa in [1, 10), "E" and the
// exponent ("1.0E-4", "1.25E7"). Not-a-number and the infinities give "NaN", "Infinity", "-Infinity" (the JSON
// writers print those as null, which JSON can hold).
std::string doubleText(double value);

// Appends the JSON string literal of a UTF-8 text: quote, backslash and control characters escaped (\b \f \n \r
// \t, others as \u00XX), everything else kept as it is; an invalid UTF-8 byte is written as U+FFFD.
void appendQuoted(std::string& out, std::string_view text);

// Appending forms of the two writers, for callers that build a larger text.
void writeIndented(const boost::json::value& value, std::string& out);
void writeCompact(const boost::json::value& value, std::string& out);
// Indented, for a value that starts on a line indented by `indent` blanks.
void writeIndented(const boost::json::value& value, std::size_t indent, std::string& out);
// Appends doubleText of a finite value, null for any other.
void appendDouble(std::string& out, double value);

}  // namespace base::json
