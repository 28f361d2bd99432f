#pragma once

#include <boost/describe.hpp>
#include <string>
#include <string_view>

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"

namespace ostrel::platform::data::client::geojson {

// A comparison of a property search; travels as its text.
enum class SearchOperator { EQUAL, NOT_EQUAL, GREATER_THAN, LESS_THAN, GREATER_THAN_EQUAL, LESS_THAN_EQUAL, CONTAINS };
BOOST_DESCRIBE_ENUM(SearchOperator, EQUAL, NOT_EQUAL, GREATER_THAN, LESS_THAN, GREATER_THAN_EQUAL, LESS_THAN_EQUAL,
                    CONTAINS)
constexpr auto enumWireTexts(SearchOperator) {
    return base::text::wireTexts<SearchOperator>({{SearchOperator::EQUAL, "="},
                                                  {SearchOperator::NOT_EQUAL, "!="},
                                                  {SearchOperator::GREATER_THAN, ">"},
                                                  {SearchOperator::LESS_THAN, "<"},
                                                  {SearchOperator::GREATER_THAN_EQUAL, ">="},
                                                  {SearchOperator::LESS_THAN_EQUAL, "<="},
                                                  {SearchOperator::CONTAINS, "@>"}});
}

// A property condition "p.age>20": key, operator, value.
struct SearchParam {
    std::string key;
    SearchOperator op = SearchOperator::EQUAL;
    std::string value;

    static constexpr base::json::Rename jsonNames[] = {{"op", "operator"}};

    // The key, the operator's text and the value, without separators.
    std::string toString() const { return key + std::string(base::text::enumText(op)) + value; }

    bool operator==(const SearchParam&) const = default;
};
BOOST_DESCRIBE_STRUCT(SearchParam, (), (key, op, value))

}  // namespace ostrel::platform::data::client::geojson
