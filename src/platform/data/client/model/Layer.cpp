/*
 * Builds a layer schema, holding the resource name as an optional until build() so that a
 * forgotten one is detected.
 */
#include "platform/data/client/model/Layer.h"

namespace ostrel::platform::data::client::model {

LayerSchema::Builder& LayerSchema::Builder::withZri(zri::ZRI value) {
    zri_ = std::move(value);
    return *this;
}

LayerSchema LayerSchema::Builder::build() const {
    return LayerSchema{required(zri_, "zri")};
}

}  // namespace ostrel::platform::data::client::model
