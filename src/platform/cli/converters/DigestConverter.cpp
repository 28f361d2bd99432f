#include "platform/cli/converters/DigestConverter.h"

#include "platform/cli/converters/DigestMap.h"

namespace ostrel::platform::cli {

data::client::model::DigestAlgorithm DigestConverter::convert(const std::string& value) const {
    return DigestMap::getDigestAlgorithm(value);
}

}  // namespace ostrel::platform::cli
