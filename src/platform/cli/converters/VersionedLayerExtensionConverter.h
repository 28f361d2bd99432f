#pragma once

#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/data/client/model/LayerType.h"

namespace ostrel::platform::cli {

// "catalog-zri,layer-id[,baseVersion]" into the layer a versioned layer extends.
class VersionedLayerExtensionConverter : public IStringConverter<data::client::model::VersionedLayerExtension> {
public:
    data::client::model::VersionedLayerExtension convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
