#pragma once

#include <boost/describe.hpp>
#include <string_view>

#include "base/text/EnumText.h"

namespace ostrel::platform::cli::commands::app {

// The words of the app commands: JSON keys, labels and value texts.
namespace AppProperties {
inline constexpr std::string_view ZRI = "zri";
inline constexpr std::string_view CLIENT_ID = "clientId";
inline constexpr std::string_view ID = "id";
inline constexpr std::string_view APP_ID = "appId";
inline constexpr std::string_view NAME = "name";
inline constexpr std::string_view DESCRIPTION = "description";
inline constexpr std::string_view STATUS = "status";
inline constexpr std::string_view APP_CREATION_ENABLED = "appCreationEnabled";
inline constexpr std::string_view TRUSTED_DOMAINS_ENABLED = "trustedDomainsEnabled";
inline constexpr std::string_view TRUSTED_DOMAINS = "trusted domains";
inline constexpr std::string_view APP_CREATION_STATUS = "app creation";
inline constexpr std::string_view STATUS_ENABLED = "enabled";
inline constexpr std::string_view STATUS_DISABLED = "disabled";
inline constexpr std::string_view ROLES = "roles";
}  // namespace AppProperties

// The values of --trusted-domains.
enum class TrustedDomainsStatus { ENABLE, DISABLE };
BOOST_DESCRIBE_ENUM(TrustedDomainsStatus, ENABLE, DISABLE)
constexpr auto enumWireTexts(TrustedDomainsStatus) {
    using E = TrustedDomainsStatus;
    return base::text::wireTexts<E>({{E::ENABLE, "enable"}, {E::DISABLE, "disable"}});
}

}  // namespace ostrel::platform::cli::commands::app
