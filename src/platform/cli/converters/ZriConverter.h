#pragma once

#include "platform/cli/converters/IStringConverter.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli {

// Parses a resource name; refuses a text that is no resource name with the parser's message.
class ZriConverter : public IStringConverter<zri::ZRI> {
public:
    zri::ZRI convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
