#pragma once

#include <optional>
#include <string>

namespace ostrel::platform::cli {

// The value of --decode or --encode: whether the content is converted, and the schema bundle file to use.
struct Codec {
    bool active = false;
    std::optional<std::string> pathToSchema;
    bool operator==(const Codec&) const = default;
};

}  // namespace ostrel::platform::cli
