#pragma once

#include <google/protobuf/descriptor.h>

#include <boost/json/value.hpp>
#include <string>

namespace ostrel::platform::data::client::converters::protobuf {

// The JSON of a message of `type` (as the protobuf library prints it) in the converters' layout: the message's fields
// in field-number order ("@type" first in an Any), maps and other objects in their stored order; an object opens
// with "{" and a line break, gives one member per line two blanks deeper than its opening line, joined by "," and a
// line break, and closes with a line break and "}" at the opening line's depth (an empty one as "{", a line break and
// "}"); arrays on one line, elements joined by ", "; ": " after each key; "<>&='" in strings as \u00XX; no final line
// break.
std::string layOutJson(const boost::json::value& value, const google::protobuf::Descriptor* type);

}  // namespace ostrel::platform::data::client::converters::protobuf
