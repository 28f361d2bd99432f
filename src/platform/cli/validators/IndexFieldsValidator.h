#pragma once

#include <string>

#include "platform/cli/validators/IParameterValidator.h"
#include "platform/data/client/model/LayerSettings.h"

namespace ostrel::platform::cli {

// An index field "<bool|int|string|ostreltile|timewindow>:<index-key>:<index-value>" whose value fits its type.
class IndexFieldsValidator : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;

    // bool: "true" or "false"; int and ostreltile: a 32-bit integer; timewindow: a 64-bit integer (the checks of
    // ValidationUtils, with the message); string and unsupported values pass.
    static void validateIndexKeyValue(data::client::model::IndexType type, const std::string& value,
                                      const std::string& message);
};

}  // namespace ostrel::platform::cli
