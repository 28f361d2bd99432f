#pragma once

#include "platform/cli/converters/IStringConverter.h"

namespace ostrel::platform::cli {

// Splits a value at blanks, at line breaks and at the two characters backslash and "n", each outside single quotes;
// empty pieces are dropped, quotes are kept.
class NotQuotedSpaceSplitter : public IParameterSplitter {
public:
    std::vector<std::string> split(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
