#pragma once

#include <string>
#include <vector>

#include "base/config/Config.h"

namespace base::config {

// The reference configuration compiled into the program: each layer adds its text (the defaults of its settings)
// under a name, usually from a .cpp holding a raw string literal:
//
//     namespace { const bool registered = base::config::ReferenceConfig::add("qev-cli.conf", R"(...)"); }
//
// A static library keeps such a file only when something in it is used, so a layer also exposes a function that
// adds its text (or references the registration) and calls it before it reads its settings. Adding a name again
// replaces its text. Inside a reference text, `include "name"` includes another reference text of that name.
class ReferenceConfig {
public:
    static bool add(const std::string& name, const std::string& text);
    static std::vector<std::string> names();
    // Every reference text merged in order of registration (later over earlier), unresolved.
    static Config load();
};

}  // namespace base::config
