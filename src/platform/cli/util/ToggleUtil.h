#pragma once

#include <optional>
#include <string>

namespace ostrel::platform::cli {

// On/off switches read from the properties text "toggle.properties" carried inside the program, read anew on every
// call. "version.update" on means the program was installed by a package manager: no self-update.
class ToggleUtil {
public:
    static constexpr const char* VERSION_UPDATE = "version.update";

    class Toggle {
    public:
        enum Value { ON, OFF };
        // "on" true, "off" false (letter case ignored); any other value fails with "Unsupported property value: ".
        static bool fromValue(const std::string& value);
    };

    // The toggle of the shipped "toggle.properties".
    static bool isActive(const std::string& name);
    // The toggle of the given resource text; none stands for a missing resource.
    static bool isActive(const std::string& name, const std::optional<std::string>& resource);
    // The text of the embedded "toggle.properties".
    static const std::string& embeddedResource();
};

}  // namespace ostrel::platform::cli
