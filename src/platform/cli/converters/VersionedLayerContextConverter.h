#pragma once

#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/data/client/model/LayerType.h"

namespace ostrel::platform::cli {

// "default", "extension" or "super" in any letter case.
class VersionedLayerContextConverter : public IStringConverter<data::client::model::VersionedLayerContext> {
public:
    data::client::model::VersionedLayerContext convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
