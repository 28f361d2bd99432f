#pragma once

#include <string>

#include "platform/cli/aaa/authentication/api/ManageSamlIdentityProvidersApi.h"

namespace ostrel::platform::cli {
class ExecutionContext;
}

// Pieces every identity provider command shares.
namespace ostrel::platform::cli::commands::identity::provider {

// The resource name of the signed-in app's realm: "zri:<partition>:account::<realm>:realm/<realm>".
std::string realmZri(ExecutionContext& context);
// Fails unless the text is a resource name of a SAML identity provider.
void checkProviderZri(const std::string& text);
// Fresh request identifiers: a UUID and "REQ-" with another UUID.
aaa::authentication::api::CallIds newCallIds();

}  // namespace ostrel::platform::cli::commands::identity::provider
