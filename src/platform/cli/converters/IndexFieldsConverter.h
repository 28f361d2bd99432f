#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/data/client/model/LayerSettings.h"

namespace ostrel::platform::cli {

// One index field of a publication: its type, key and value text.
struct IndexField {
    data::client::model::IndexType type;
    std::string key;
    std::string value;
    bool operator==(const IndexField&) const = default;
};

// "type:key:value", split at the first two ":" (the value may hold more); the type as IndexType's
// valueOfIgnoreCase reads it. A text with fewer parts is refused with the format of --index-fields.
class IndexFieldsConverter : public IStringConverter<IndexField> {
public:
    IndexField convert(const std::string& value) const override;

    // The type, key and value texts; nothing for a text with fewer than two ":".
    static std::optional<std::array<std::string, 3>> split(const std::string& value);
    // "Cannot parse --index-fields parameter. Index field type should have the format: ...".
    static std::string formatFailure();
};

}  // namespace ostrel::platform::cli
