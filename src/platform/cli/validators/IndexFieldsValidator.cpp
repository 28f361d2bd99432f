#include "platform/cli/validators/IndexFieldsValidator.h"

#include "base/text/EnumText.h"
#include "platform/cli/converters/IndexFieldsConverter.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/ValidationUtils.h"

namespace ostrel::platform::cli {

namespace model = data::client::model;

void IndexFieldsValidator::validate(const std::string&, const std::string& value) const {
    auto parts = IndexFieldsConverter::split(value);
    if (!parts || (*parts)[1].empty()) throw ParameterException(IndexFieldsConverter::formatFailure());
    const std::string failure = "Cannot parse --index-fields parameter. ";
    auto type = base::text::findEnum<model::IndexType>((*parts)[0], base::text::LetterCase::Ignore);
    if (!type || *type == model::IndexType::Unsupported) {
        throw ParameterException(failure +
                                 "Possible index field types are <bool|int|string|ostreltile|timewindow>, "
                                 "found " +
                                 EchoedInput::of((*parts)[0]) + " instead");
    }
    validateIndexKeyValue(*type, (*parts)[2], failure);
}

void IndexFieldsValidator::validateIndexKeyValue(model::IndexType type, const std::string& value,
                                                 const std::string& message) {
    switch (type) {
        case model::IndexType::Bool:
            ValidationUtils::parseBoolean(value, message);
            break;
        case model::IndexType::Int:
        case model::IndexType::OstrelTile:
            ValidationUtils::parseInteger(value, message);
            break;
        case model::IndexType::TimeWindow:
            ValidationUtils::parseLong(value, message);
            break;
        case model::IndexType::String:
        case model::IndexType::Unsupported:
            break;
    }
}

}  // namespace ostrel::platform::cli
