#pragma once

#include "platform/cli/validators/LayerProperties.h"
#include "platform/data/client/model/LayerType.h"

namespace ostrel::platform::cli {

// Whether an optional layer field may be changed for a layer type when a layer is updated.
class LayerUpdateOptionalFieldValidator {
public:
    // Fails as OptionalFieldValidator::fieldApplicable, with the fields a layer update may change.
    static void fieldApplicable(data::client::model::LayerTypeName type, LayerProperties field);
};

}  // namespace ostrel::platform::cli
