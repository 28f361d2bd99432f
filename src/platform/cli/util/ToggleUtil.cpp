#include "platform/cli/util/ToggleUtil.h"

#include <stdexcept>

#include "base/config/Properties.h"
#include "base/text/Text.h"

namespace ostrel::platform::cli {

bool ToggleUtil::Toggle::fromValue(const std::string& value) {
    if (base::text::equalsIgnoreCase(value, "on")) return true;
    if (base::text::equalsIgnoreCase(value, "off")) return false;
    throw std::runtime_error("Unsupported property value: " + value);
}

const std::string& ToggleUtil::embeddedResource() {
    static const std::string text = "# Feature toggles of this build\nversion.update=on\n";
    return text;
}

bool ToggleUtil::isActive(const std::string& name) {
    return isActive(name, embeddedResource());
}

bool ToggleUtil::isActive(const std::string& name, const std::optional<std::string>& resource) {
    if (!resource) throw std::runtime_error("The toggle.properties file does not exist");
    base::config::Properties properties;
    try {
        properties = base::config::Properties::parse(*resource, "toggle.properties");
    } catch (const std::exception&) {
        throw std::runtime_error("Can not load the toggle.properties file");
    }
    const auto value = properties.get(name);
    if (!value) throw std::runtime_error("The property `" + name + "` does not exist");
    return Toggle::fromValue(*value);
}

}  // namespace ostrel::platform::cli
