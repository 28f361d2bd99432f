#pragma once

#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/data/client/model/ByteRange.h"

namespace ostrel::platform::cli {

// "bytes=start-end" into a Range, "bytes=start-" into an Offset; start and end in decimal digits, end not before
// start. Anything else: "Invalid byte range. Value: <text>".
class ByteRangeConverter : public IStringConverter<data::client::model::ByteRange> {
public:
    data::client::model::ByteRange convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
