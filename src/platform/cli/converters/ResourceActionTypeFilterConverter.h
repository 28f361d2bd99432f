#pragma once

#include <string>
#include <string_view>

#include "platform/cli/converters/IStringConverter.h"

namespace ostrel::platform::cli {

// The action types of a resource type that the service lists, by their wire texts.
enum class ResourceActionType { PROJECT_ENABLED, PROJECT_LINKING_ENABLED };

// The wire text of an action type ("projectEnabled", "projectLinkingEnabled").
std::string_view resourceActionTypeValue(ResourceActionType type);

// The filter words of "resource action list": exactly "project-enabled" or "available-to-link" (letter case counts);
// any other text is refused with a ParameterException.
class ResourceActionTypeFilterConverter : public IStringConverter<ResourceActionType> {
public:
    ResourceActionType convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
