#pragma once

#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/data/client/model/LayerSettings.h"

namespace ostrel::platform::cli {

// The digest algorithm of --digest, looked up in DigestMap.
class DigestConverter : public IStringConverter<data::client::model::DigestAlgorithm> {
public:
    data::client::model::DigestAlgorithm convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
