/*
 * Copies this process's entries except those whose exact name is in `extra`, then appends `extra`
 * in its own order.
 */
#include "base/sys/ChildEnvironment.h"

#include <unistd.h>  // environ

namespace base::sys {

std::vector<std::string> childEnvironment(const EnvironmentEntries& extra) {
    std::vector<std::string> out;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        // Without a '=', find gives npos and the whole entry counts as the name.
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [key, value] : extra) replaced = replaced || key == name;
        if (!replaced) out.push_back(text);
    }
    for (const auto& [key, value] : extra) out.push_back(key + "=" + value);
    return out;
}

}  // namespace base::sys
