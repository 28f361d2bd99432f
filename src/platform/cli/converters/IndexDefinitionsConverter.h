#pragma once

#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/data/client/model/LayerSettings.h"

namespace ostrel::platform::cli {

// One --index-definitions value: "name:bool", "name:int", "name:string", "name:timewindow:<duration>" or
// "name:ostreltile:<zoom-level>", the type in any letter case.
class IndexDefinitionsConverter : public IStringConverter<data::client::model::IndexDefinition> {
public:
    data::client::model::IndexDefinition convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
