#pragma once

#include <string>
#include <vector>

namespace ostrel::platform::cli {

// Turns one option value into T while the command line is parsed; refuses it with a ParameterException.
template <typename T>
class IStringConverter {
public:
    virtual ~IStringConverter() = default;
    virtual T convert(const std::string& value) const = 0;
};

// Splits one option value into the list values it stands for (the default splits at ",").
class IParameterSplitter {
public:
    virtual ~IParameterSplitter() = default;
    virtual std::vector<std::string> split(const std::string& value) const = 0;
};

}  // namespace ostrel::platform::cli
