#pragma once

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <string>
#include <string_view>

namespace qev::test {

// A text as a quoted JSON string, which configuration files read the same way: the backslashes of a Windows path,
// like quotes, escaped.
inline std::string quoted(std::string_view text) {
    return boost::json::serialize(boost::json::string(text));
}

}  // namespace qev::test
