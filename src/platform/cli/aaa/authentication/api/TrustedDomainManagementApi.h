#pragma once

#include "platform/cli/aaa/authentication/model/TrustedDomainRecords.h"
#include "platform/cli/apiclient/NamedInterface.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// The trusted domains of an app and the switch that turns them on (built with AuthenticationClientFactory). Path
// values travel as one segment each: a domain URI's ":" and "/" are percent-encoded.
struct TrustedDomainManagementApi : apiclient::NamedInterface<apiclient::JsonService, "TrustedDomainManagementApi"> {
    static constexpr const char* DOMAIN_PATH = "/apps/{app}/trustedDomains/{trustedDomainUri}";

    static inline const auto addManyTrustedDomains =
        writing.post("addManyTrustedDomains", "/apps/{app}/trustedDomains", path("app"),
                     body<model::TrustedDomainsRequest>("TrustedDomainsRequest"));
    static inline const auto addTrustedDomain =
        reading.put("addTrustedDomain", DOMAIN_PATH, path("app"), path("trustedDomainUri"));
    // `list`: the domain URIs joined with ","; no record when the service answers without a body.
    static inline const auto deleteManyTrustedDomains = reading.del<model::TrustedDomainPartialSuccessResponse>(
        "deleteManyTrustedDomains", "/apps/{app}/trustedDomains", path("app"), text("list"));
    static inline const auto deleteTrustedDomain =
        reading.del("deleteTrustedDomain", DOMAIN_PATH, path("app"), path("trustedDomainUri"));
    static inline const auto disableTrustedDomains =
        reading.del("disableTrustedDomains", "/apps/{app}/trustedDomainsEnabled", path("app"));
    static inline const auto enableTrustedDomains =
        reading.put("enableTrustedDomains", "/apps/{app}/trustedDomainsEnabled", path("app"));
    // Succeeds when the service knows the domain for the app, fails otherwise.
    static inline const auto getTrustedDomain =
        reading.get("getTrustedDomain", DOMAIN_PATH, path("app"), path("trustedDomainUri"));
    static inline const auto getTrustedDomainsEnabled = reading.get<model::GetEnableTrustedDomainsResponse>(
        "getTrustedDomainsEnabled", "/apps/{app}/trustedDomainsEnabled", path("app"));
    static inline const auto listTrustedDomains = reading.get<model::TrustedDomainPageWToken>(
        "listTrustedDomains", "/apps/{app}/trustedDomains", path("app"), text("pageToken"), number("limit"));
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
