#pragma once

#include <string>

#include "platform/cli/converters/Codec.h"
#include "platform/cli/converters/IStringConverter.h"

namespace ostrel::platform::cli {

// "<true|false>[:path/to/schema.zip]": active when the part before the first ":" is "true" in any letter case; the
// part after it, when there is one, is the schema path.
class CodecConverter : public IStringConverter<Codec> {
public:
    Codec convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
