/*
 * Tells which kind of volume is held and hands out the volatile one.
 */
#include "platform/data/client/model/Volume.h"

namespace ostrel::platform::data::client::model {

VolumeType Volume::volumeType() const {
    // Reads the constant of the held type, so the kind can't disagree with the value.
    return std::visit([](const auto& v) { return std::decay_t<decltype(v)>::volumeType; }, value());
}

const VolatileVolume& Volume::asVolatileVolume() const {
    if (auto* v = std::get_if<VolatileVolume>(&value())) return *v;
    throw TypeCastException(qualifiedName("DurableVolume$") + " can not be cast to VolatileVolume");
}

}  // namespace ostrel::platform::data::client::model
