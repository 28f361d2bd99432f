#pragma once

#include "platform/cli/aaa/authentication/api/ManageSamlIdentityProvidersApi.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// The creation of a SAML identity provider that answers with the whole provider record (the realm is a resource
// name, sent as one path segment).
struct ManageSamlIdentityProvidersApiExt : SamlInterface {
    static inline const Declare writing{"ManageSamlIdentityProvidersApiExt", WRITE};
    using Request = model::SamlIdpConfigRequest;

    static inline const auto createIdentityProvider =
        writing.post<model::SamlIdpConfigResponse>(
            "createIdentityProvider", "/realms/{realm}/samlIdentityProviders", path("realm"),
            body<Request>("SamlIdpConfigRequest"), ids());
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
