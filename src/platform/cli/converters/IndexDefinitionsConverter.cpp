#include "platform/cli/converters/IndexDefinitionsConverter.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/ValidationUtils.h"

namespace ostrel::platform::cli {

namespace model = data::client::model;

namespace {
const std::string NUMBER_FAILURE = "Cannot parse --index-definitions parameter. ";
}  // namespace

model::IndexDefinition IndexDefinitionsConverter::convert(const std::string& value) const {
    const std::string formatFailure =
        "--index-definitions parameter should have the format: "
        "index-name:<bool|int|string|ostreltile|timewindow>[:duration][:zoom-level]" +
        std::string(base::LINE_SEPARATOR) + "Found: " + EchoedInput::of(value);
    auto parts = base::text::split(value, ':');
    if (parts.size() < 2 || parts.size() > 3 || parts[0].empty()) throw ParameterException(formatFailure);
    auto type = base::text::findEnum<model::IndexType>(parts[1], base::text::LetterCase::Ignore);
    if (!type || *type == model::IndexType::Unsupported) {
        throw ParameterException("Possible index types are <bool|int|string|ostreltile|timewindow>, found " +
                                 EchoedInput::of(parts[1]) + " instead");
    }
    const bool sized = *type == model::IndexType::TimeWindow || *type == model::IndexType::OstrelTile;
    if (sized != (parts.size() == 3)) throw ParameterException(formatFailure);
    if (*type == model::IndexType::TimeWindow) {
        return {parts[0], *type, ValidationUtils::parseLong(parts[2], NUMBER_FAILURE)};
    }
    if (*type == model::IndexType::OstrelTile) {
        return {parts[0], *type, std::nullopt, ValidationUtils::parseInteger(parts[2], NUMBER_FAILURE)};
    }
    return {parts[0], *type};
}

}  // namespace ostrel::platform::cli
