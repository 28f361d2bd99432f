#include "platform/cli/converters/ResourceActionTypeFilterConverter.h"

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

std::string_view resourceActionTypeValue(ResourceActionType type) {
    return type == ResourceActionType::PROJECT_ENABLED ? "projectEnabled" : "projectLinkingEnabled";
}

ResourceActionType ResourceActionTypeFilterConverter::convert(const std::string& value) const {
    if (value == "project-enabled") return ResourceActionType::PROJECT_ENABLED;
    if (value == "available-to-link") return ResourceActionType::PROJECT_LINKING_ENABLED;
    throw ParameterException("Unsupported value " + EchoedInput::of(value) +
                             " for required parameter <filter>. Valid values are project-enabled, available-to-link");
}

}  // namespace ostrel::platform::cli
