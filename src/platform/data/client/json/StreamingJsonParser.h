#pragma once

#include <boost/json/value.hpp>
#include <memory>
#include <optional>
#include <string>

#include "base/runtime/Source.h"
#include "platform/data/client/utils/PullSource.h"

namespace ostrel::platform::data::client {

// A JSON value with the name of the top-level member it came from, if any.
struct LabeledValue {
    std::optional<std::string> name;
    boost::json::value value;
    bool operator==(const LabeledValue&) const = default;
};

// A pull stream of labelled values: `next` gives the next one, or nothing at the end.
using LabeledValueSource = PullSource<LabeledValue>;

namespace StreamingJsonParser {

// The stage from JSON bytes ("JSON") to labelled values ("LabeledValues"), holding only the value being read. Of a
// top-level object, each member in input order, with its name; a member whose value is an array gives one value per
// element, each with the member's name. Of a top-level array, each element without a name; any other top-level value
// once, without a name. A value is given as soon as it is complete. Malformed JSON (an empty input included) fails
// with DataClientRetriableException "Error parsing json response for " + description + ", invalid json: " + the
// parser's message, with the parser's failure as its cause.
std::unique_ptr<LabeledValueSource> flow(base::runtime::SourcePtr json,
                                         std::optional<std::string> description = std::nullopt);

}  // namespace StreamingJsonParser

}  // namespace ostrel::platform::data::client
