#pragma once

#include <string>

#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli {

// Accepts "-" and absolute URLs with a known scheme (http, https, ftp, file).
class UrlValidator : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;

    // True for an absolute URL with a known scheme (not for "-").
    static bool isUrl(const std::string& value);
};

}  // namespace ostrel::platform::cli
