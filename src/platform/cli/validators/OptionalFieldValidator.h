#pragma once

#include <initializer_list>

#include "platform/cli/validators/LayerProperties.h"
#include "platform/data/client/model/LayerType.h"

namespace ostrel::platform::cli {

// Whether an optional layer field may be given for a layer type when a layer is added.
class OptionalFieldValidator {
public:
    // Fails with "Field <key> is not applicable to <type> layer type" for a field outside the type's list.
    static void fieldApplicable(data::client::model::LayerTypeName type, LayerProperties field);

    // The check behind fieldApplicable, with the fields the type accepts.
    static void requireListed(data::client::model::LayerTypeName type, LayerProperties field,
                              std::initializer_list<LayerProperties> applicable);
};

}  // namespace ostrel::platform::cli
