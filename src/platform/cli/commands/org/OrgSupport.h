#pragma once

#include <optional>
#include <string>

namespace ostrel::platform::cli {
class ExecutionContext;
}

// Pieces the organization listings share.
namespace ostrel::platform::cli::commands::org {

// The resource name of the caller's realm: "zri:<partition>:account::<realm>:realm/<realm>".
std::string realmZri(ExecutionContext& context);
// First name, a blank, last name; "null" stands for a missing part.
std::string personName(const std::optional<std::string>& first, const std::optional<std::string>& last);

}  // namespace ostrel::platform::cli::commands::org
