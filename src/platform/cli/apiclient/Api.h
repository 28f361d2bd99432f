/*
 * Gives each API name and version pair a constant. The constants are declared inside the struct
 * and defined after it, because an object of the struct's type needs the complete type.
 */
#pragma once

#include <string_view>

namespace ostrel::platform::cli::apiclient {

// The (API name, version) pairs that the commands look up.
struct Api {
    // Views, not owned text: the constants point at string literals, which last as long as the
    // program; a pair built from a temporary string would dangle.
    std::string_view apiKey;
    std::string_view apiVersion;

    static const Api ARTIFACT_V1;
    static const Api PIPELINE_V2;
    static const Api PIPELINE_V3;
    static const Api ACCOUNT_V1;
    static const Api LOCATION_SERVICE_REGISTRY_V1;
    static const Api ACCOUNT_V1_1;
    static const Api AUTHENTICATION_V1_1;
    static const Api AUTHORIZATION_V1_1;
    static const Api MARKETPLACE_V2;
    static const Api INGEST_V1;
    static const Api NOTIFICATION_V2;
    static const Api FLOW_V0;
    static const Api INTERACTIVE_MAP_CLIENT_V1;
};

inline constexpr Api Api::ARTIFACT_V1{"artifact", "v1"};
// The key can differ from the constant's name: here it is "pipelines", not "pipeline".
inline constexpr Api Api::PIPELINE_V2{"pipelines", "v2"};
inline constexpr Api Api::PIPELINE_V3{"pipelines", "v3"};
inline constexpr Api Api::ACCOUNT_V1{"account", "v1"};
inline constexpr Api Api::LOCATION_SERVICE_REGISTRY_V1{"location-service-registry", "v1"};
inline constexpr Api Api::ACCOUNT_V1_1{"account", "v1.1"};
inline constexpr Api Api::AUTHENTICATION_V1_1{"authentication", "v1.1"};
inline constexpr Api Api::AUTHORIZATION_V1_1{"authorization", "v1.1"};
inline constexpr Api Api::MARKETPLACE_V2{"marketplace", "v2"};
inline constexpr Api Api::INGEST_V1{"ingest", "v1"};
inline constexpr Api Api::NOTIFICATION_V2{"notification", "v2"};
inline constexpr Api Api::FLOW_V0{"flow", "v0"};
inline constexpr Api Api::INTERACTIVE_MAP_CLIENT_V1{"interactive", "v1"};

}  // namespace ostrel::platform::cli::apiclient
