#include "platform/cli/validators/ContentTypeValidator.h"

#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli {

void ContentTypeValidator::validate(const std::string&, const std::string& value) const {
    if (value.empty() || base::text::equalsIgnoreCase(value, "gzip")) return;
    throw ParameterException("--content-encoding should be either equal 'gzip' or omitted");
}

}  // namespace ostrel::platform::cli
