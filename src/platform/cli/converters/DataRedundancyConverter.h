#pragma once

#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/data/client/model/LayerSettings.h"

namespace ostrel::platform::cli {

// "single-instance" or "multi-instance", exactly as written.
class DataRedundancyConverter : public IStringConverter<data::client::model::DataRedundancy> {
public:
    data::client::model::DataRedundancy convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
