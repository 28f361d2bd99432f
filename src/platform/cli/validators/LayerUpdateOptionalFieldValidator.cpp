#include "platform/cli/validators/LayerUpdateOptionalFieldValidator.h"

#include "platform/cli/validators/OptionalFieldValidator.h"

namespace ostrel::platform::cli {

void LayerUpdateOptionalFieldValidator::fieldApplicable(data::client::model::LayerTypeName type,
                                                        LayerProperties field) {
    using T = data::client::model::LayerTypeName;
    using P = LayerProperties;
    switch (type) {
        case T::Stream:
            return OptionalFieldValidator::requireListed(
                type, field, {P::DATA_IN, P::DATA_OUT, P::TTL, P::CONTENT_TYPE, P::CONTENT_ENCODING});
        case T::Versioned:
            return OptionalFieldValidator::requireListed(type, field, {P::DIGEST});
        case T::Index:
            return OptionalFieldValidator::requireListed(type, field, {P::DIGEST, P::TTL});
        case T::ObjectStore:
            return OptionalFieldValidator::requireListed(type, field, {P::TTL});
        case T::Volatile:
            return OptionalFieldValidator::requireListed(type, field, {});
        case T::InteractiveMap:
            return OptionalFieldValidator::requireListed(type, field, {P::SEARCHABLE_PROPERTIES});
    }
}

}  // namespace ostrel::platform::cli
