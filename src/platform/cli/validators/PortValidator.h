#pragma once

#include <string>

#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli {

// Accepts a TCP port number, 0 to 65535; any other whole number, however long, is refused naming that range. A
// value that is not a whole number is left to the option's converter, which refuses it in its own words.
class PortValidator : public IParameterValidator {
public:
    static constexpr int MAX_PORT = 65535;

    void validate(const std::string& name, const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
