#pragma once

#include "platform/cli/converters/IStringConverter.h"

namespace ostrel::platform::cli {

// Splits a value at ";" (empty pieces at the end dropped).
class SemiColonSplitter : public IParameterSplitter {
public:
    std::vector<std::string> split(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
