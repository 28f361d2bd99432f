#pragma once

#include <string>

#include "platform/cli/validators/IParameterValidator.h"
#include "platform/data/client/model/LayerType.h"

namespace ostrel::platform::cli {

// The `--ttl` check while the command line is read: not empty, and a value made only of digits must fit a 64-bit
// integer. The check against the layer's type comes later, once the type is known (validateTtl).
class TtlValidator : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;

    // Stream and Volatile: milliseconds within the type's range; Index and ObjectStore: one of their period texts,
    // letter case ignored; Versioned and InteractiveMap: anything.
    static void validateTtl(const std::string& ttl, data::client::model::LayerTypeName type);
};

}  // namespace ostrel::platform::cli
