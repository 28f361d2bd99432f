#pragma once

#include "platform/cli/aaa/authentication/model/TrustedDomainRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// The trusted domains of an app and the switch that turns them on (built with AuthenticationClientFactory). Path
// values travel as one segment each: a domain URI's ":" and "/" are percent-encoded.
struct TrustedDomainManagementApi : apiclient::RestInterface {
    static inline const Declare declare{"TrustedDomainManagementApi", ACCEPT_JSON};
    static inline const Declare sending = declare.with(SEND_JSON);
    static constexpr const char* DOMAIN_PATH = "/apps/{app}/trustedDomains/{trustedDomainUri}";

    static inline const auto addManyTrustedDomains =
        sending.post("addManyTrustedDomains", "/apps/{app}/trustedDomains", path("app"),
                     body<model::TrustedDomainsRequest>("TrustedDomainsRequest"));
    static inline const auto addTrustedDomain =
        declare.put("addTrustedDomain", DOMAIN_PATH, path("app"), path("trustedDomainUri"));
    // `list`: the domain URIs joined with ","; no record when the service answers without a body.
    static inline const auto deleteManyTrustedDomains = declare.del<model::TrustedDomainPartialSuccessResponse>(
        "deleteManyTrustedDomains", "/apps/{app}/trustedDomains", path("app"), text("list"));
    static inline const auto deleteTrustedDomain =
        declare.del("deleteTrustedDomain", DOMAIN_PATH, path("app"), path("trustedDomainUri"));
    static inline const auto disableTrustedDomains =
        declare.del("disableTrustedDomains", "/apps/{app}/trustedDomainsEnabled", path("app"));
    static inline const auto enableTrustedDomains =
        declare.put("enableTrustedDomains", "/apps/{app}/trustedDomainsEnabled", path("app"));
    // Succeeds when the service knows the domain for the app, fails otherwise.
    static inline const auto getTrustedDomain =
        declare.get("getTrustedDomain", DOMAIN_PATH, path("app"), path("trustedDomainUri"));
    static inline const auto getTrustedDomainsEnabled = declare.get<model::GetEnableTrustedDomainsResponse>(
        "getTrustedDomainsEnabled", "/apps/{app}/trustedDomainsEnabled", path("app"));
    static inline const auto listTrustedDomains = declare.get<model::TrustedDomainPageWToken>(
        "listTrustedDomains", "/apps/{app}/trustedDomains", path("app"), text("pageToken"), number("limit"));
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
