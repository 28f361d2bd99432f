#include "platform/cli/validators/ResourceLinkAvailabilityParamValidator.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli {

void ResourceLinkAvailabilityParamValidator::validate(const std::string& name, const std::string& value) const {
    RequiredFieldValidator().validate(name, value);
    if (name != "--available-to" || base::text::equalsIgnoreCase(value, "all-projects")) {
        return;
    }
    try {
        zri::ZRI::fromString(value);
    } catch (const std::invalid_argument& e) {
        throw ParameterException("Unsupported value for required parameter \"" + name + "\", " + base::LINE_SEPARATOR +
                                 "The value can either be \"all-projects\"" +
                                 " or a valid project ZRI to which resource is made available for linking, but the "
                                 "value provided was \"" +
                                 EchoedInput::of(value) + "\". Exception encountered: " + EchoedInput::of(e.what()));
    }
}

}  // namespace ostrel::platform::cli
