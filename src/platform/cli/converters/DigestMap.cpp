#include "platform/cli/converters/DigestMap.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

namespace {
namespace model = data::client::model;
const model::DigestAlgorithm* const ALGORITHMS[] = {&model::DigestAlgorithm::MD5, &model::DigestAlgorithm::SHA1,
                                                    &model::DigestAlgorithm::SHA256};
}  // namespace

model::DigestAlgorithm DigestMap::getDigestAlgorithm(const std::string& name) {
    const std::string key = base::text::toUpper(name);
    for (const auto* algorithm : ALGORITHMS) {
        if (algorithm->name == key) return *algorithm;
    }
    throw ParameterException("Invalid digest algorithm. Possible values are: " + formatValues() + base::LINE_SEPARATOR +
                             "Passed value was: " + EchoedInput::of(name));
}

std::string DigestMap::formatValues() {
    std::string values;
    for (const auto* algorithm : ALGORITHMS) {
        values += (values.empty() ? "<" : "|") + base::text::toLower(algorithm->name);
    }
    return values + ">";
}

}  // namespace ostrel::platform::cli
