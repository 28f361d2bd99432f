#pragma once

#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/data/client/model/VersionInfo.h"

namespace ostrel::platform::cli {

// "catalog-zri:version[:direct]" into a dependency; direct is "true" (the default) or "false", any letter case.
class VersionDependencyConverter : public IStringConverter<data::client::model::VersionDependency> {
public:
    data::client::model::VersionDependency convert(const std::string& value) const override;

    // The conversion, naming the option in its refusal.
    static data::client::model::VersionDependency parse(const std::string& name, const std::string& value);
};

}  // namespace ostrel::platform::cli
