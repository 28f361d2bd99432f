#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "base/text/EnumText.h"

namespace ostrel::platform::cli::credentials {

// The platform environments, each with its name and the partition of its resource names.
BOOST_DEFINE_ENUM_CLASS(Environment, PRODUCTION, STAGING, PRODUCTION_CN, STAGING_CN)
constexpr auto enumWireTexts(Environment) {
    return base::text::wireTextsInOrder<Environment>({"production", "staging", "production-cn", "staging-cn"});
}

// In declaration order.
const std::array<Environment, 4>& environmentValues();
// "production", "staging", "production-cn", "staging-cn".
std::string getName(Environment environment);
// "ostrel", "ostrel-dev", "ostrel-cn", "ostrel-cn-dev".
const std::string& getPartition(Environment environment);
// The environment of a name; none for any other text.
std::optional<Environment> environmentFromName(std::string_view name);

std::ostream& operator<<(std::ostream& out, Environment environment);

}  // namespace ostrel::platform::cli::credentials
