#pragma once

#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/data/client/model/LayerSettings.h"

namespace ostrel::platform::cli {

// "CRC-32C" in any letter case gives the CRC-32C algorithm; any other value is refused.
class CrcAlgorithmDefinitionsConverter : public IStringConverter<data::client::model::CrcAlgorithm> {
public:
    data::client::model::CrcAlgorithm convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
