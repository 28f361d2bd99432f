#include "platform/cli/validators/TtlValidator.h"

#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/cli/validators/ValidationUtils.h"

namespace ostrel::platform::cli {

namespace {

namespace model = data::client::model;

struct MillisecondsRange {
    std::int64_t min;
    std::int64_t max;
    const char* message;
};

void checkMilliseconds(const std::string& ttl, model::LayerTypeName type, const MillisecondsRange& range) {
    if (!base::text::isDigits(ttl)) {
        throw ParameterException("Unsupported TTL " + EchoedInput::of(ttl) + " for " +
                                 std::string(base::text::enumName(type)) + " layer");
    }
    auto millis = base::text::digitsToLong(ttl);
    if (!millis || *millis < range.min || *millis > range.max) {
        throw ParameterException(range.message);
    }
}

template <typename Constant>
void checkPeriod(const std::string& ttl, const char* layerText) {
    if (base::text::findEnum<Constant>(ttl, base::text::LetterCase::Ignore)) return;
    throw ParameterException("Unsupported TTL " + EchoedInput::of(ttl) + " for " + layerText + " layer\r\n" +
                             "Supported values are: [" + base::text::join(base::text::enumTexts<Constant>(), ", ") +
                             "]");
}

}  // namespace

void TtlValidator::validate(const std::string& name, const std::string& value) const {
    RequiredFieldValidator().validate(name, value);
    if (base::text::isDigits(value)) {
        ValidationUtils::parseLong(value, "Cannot parse " + name + " parameter. ");
    }
}

void TtlValidator::validateTtl(const std::string& ttl, model::LayerTypeName type) {
    using T = model::LayerTypeName;
    switch (type) {
        case T::Stream:
            checkMilliseconds(ttl, type,
                              {600000, 259200000,
                               "--ttl should be in range from 600000 (10 min) to 259200000 (3 days) milliseconds"});
            break;
        case T::Volatile:
            checkMilliseconds(
                ttl, type,
                {60000, 604800000, "--ttl should be in range from 60000 (1 min) to 604800000 (7 days) milliseconds"});
            break;
        case T::Index:
            checkPeriod<model::TtlConstant>(ttl, "index");
            break;
        case T::ObjectStore:
            checkPeriod<model::ObjectStoreLayerTtlConstant>(ttl, "objectstore");
            break;
        case T::Versioned:
        case T::InteractiveMap:
            break;
    }
}

}  // namespace ostrel::platform::cli
