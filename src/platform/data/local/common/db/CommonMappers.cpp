/*
 * Converts values to the text of one column and back, as pairs of functions. Lists are separated
 * by commas without any escaping, so joinStrings refuses what splitStrings could not give back,
 * and the integer mapper reads its text through the same splitStrings. An empty text and an empty
 * list stand for each other.
 */
#include "platform/data/local/common/db/CommonMappers.h"

#include <charconv>
#include <stdexcept>

#include "base/text/Text.h"

namespace ostrel::platform::data::local::common::db {

std::string CommonMappers::joinStrings(const std::vector<std::string>& values) {
    for (const auto& value : values) {
        if (value.find(',') != std::string::npos) {
            throw std::invalid_argument(
                "requirement failed: a list element stored in one column must not contain "
                "',': \"" +
                value + "\"");
        }
    }
    // The list "a", "" would be stored as "a," and read back as "a" alone; a list of one empty
    // text would read back as empty. Empty elements before the last one are kept.
    if (!values.empty() && values.back().empty()) {
        throw std::invalid_argument(
            "requirement failed: the last element of a list stored in one column must not "
            "be empty");
    }
    return base::text::join(values, ",");
}

std::vector<std::string> CommonMappers::splitStrings(const std::string& text) {
    if (text.empty()) return {};
    auto pieces = base::text::split(text, ',');
    // A trailing empty element cannot be written (see joinStrings): trailing commas end the list.
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

ColumnMapper<zri::ZRI> CommonMappers::zriMapper() {
    return {[](const zri::ZRI& value) { return value.toString(); },
            [](const std::string& text) { return zri::ZRI::fromString(text); }};
}

ColumnMapper<std::vector<std::string>> CommonMappers::stringSeqMapper() {
    return {&joinStrings, &splitStrings};
}

ColumnMapper<std::vector<std::int32_t>> CommonMappers::intSeqMapper() {
    return {[](const std::vector<std::int32_t>& values) {
                std::string text;
                for (std::size_t i = 0; i < values.size(); ++i) {
                    if (i > 0) text += ',';
                    text += std::to_string(values[i]);
                }
                return text;
            },
            [](const std::string& text) {
                std::vector<std::int32_t> values;
                for (const auto& piece : splitStrings(text)) {
                    const char* begin = piece.data();
                    const char* end = begin + piece.size();
                    // std::from_chars takes a minus sign but no plus, so a leading plus is stepped
                    // over by hand: "+7" gives 7.
                    if (begin != end && *begin == '+') ++begin;
                    std::int32_t value = 0;
                    auto [ptr, ec] = std::from_chars(begin, end, value);
                    // The whole piece must be one number in range: "12x", a lone "+" and
                    // "2147483648" all throw. "+-5" needs its own test, because without its plus
                    // it would parse as -5.
                    if (piece.empty() || begin == end || ec != std::errc() || ptr != end ||
                        (piece[0] == '+' && piece.size() > 1 && piece[1] == '-')) {
                        throw std::invalid_argument("For input string: \"" + piece + "\"");
                    }
                    values.push_back(value);
                }
                return values;
            }};
}

}  // namespace ostrel::platform::data::local::common::db
