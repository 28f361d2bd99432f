#pragma once

#include "platform/cli/aaa/authentication/api/ManageSamlIdentityProvidersApi.h"

namespace ostrel::platform::cli::commands::identity::provider::api {

// The creation of a SAML identity provider that answers with the whole provider record (the realm is a resource
// name, sent as one path segment).
struct ManageSamlIdentityProvidersApiExt : aaa::authentication::api::SamlInterface {
    static inline const Declare writing{"ManageSamlIdentityProvidersApiExt", WRITE};
    using Request = aaa::authentication::model::SamlIdpConfigRequest;

    static inline const auto createIdentityProvider =
        writing.post<aaa::authentication::model::SamlIdpConfigResponse>(
            "createIdentityProvider", "/realms/{realm}/samlIdentityProviders", path("realm"),
            body<Request>("SamlIdpConfigRequest"), ids());
};

}  // namespace ostrel::platform::cli::commands::identity::provider::api
