#include "platform/cli/validators/OptionalFieldValidator.h"

#include <algorithm>
#include <string>

#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli {

void OptionalFieldValidator::requireListed(data::client::model::LayerTypeName type, LayerProperties field,
                                           std::initializer_list<LayerProperties> applicable) {
    if (std::find(applicable.begin(), applicable.end(), field) != applicable.end()) return;
    throw ParameterException("Field " + std::string(base::text::enumText(field)) + " is not applicable to " +
                             std::string(base::text::enumName(type)) + " layer type");
}

void OptionalFieldValidator::fieldApplicable(data::client::model::LayerTypeName type, LayerProperties field) {
    using T = data::client::model::LayerTypeName;
    using P = LayerProperties;
    switch (type) {
        case T::Volatile:
            return requireListed(type, field,
                                 {P::MAX_MEMORY_POLICY, P::DATA_REDUNDANCY, P::STORAGE_CAPACITY_MB, P::PARTITIONING,
                                  P::TTL, P::DIGEST, P::CONTENT_TYPE, P::CONTENT_ENCODING, P::SCHEMA});
        case T::Stream:
            return requireListed(
                type, field,
                {P::DATA_IN, P::DATA_OUT, P::PARALLELIZATION, P::TTL, P::CONTENT_TYPE, P::CONTENT_ENCODING, P::SCHEMA});
        case T::Versioned:
            return requireListed(type, field,
                                 {P::PARTITIONING, P::DIGEST, P::CONTENT_TYPE, P::CONTENT_ENCODING, P::SCHEMA});
        case T::ObjectStore:
            return requireListed(type, field, {P::TTL});
        case T::Index:
            return requireListed(
                type, field,
                {P::TTL, P::INDEX_DEFINITIONS, P::DIGEST, P::CONTENT_TYPE, P::CONTENT_ENCODING, P::SCHEMA});
        case T::InteractiveMap:
            return requireListed(type, field, {P::SEARCHABLE_PROPERTIES, P::SCHEMA});
    }
}

}  // namespace ostrel::platform::cli
