#pragma once

#include <string>

#include "support/FakeAccountService.h"
#include "support/TempDir.h"

namespace qev::test {

// Writes the credentials of `account` into `home` and a configuration whose environment signs in there and looks
// APIs up at `lookupUrl`; returns the configuration file's path (for QEV_CONFIG).
inline std::string writeE2eHome(const TempDir& home, const ::support::FakeAccountService& account,
                                const std::string& lookupUrl) {
    home.write(".ostrel/credentials.properties",
               "ostrel.access.key.id=e2e-key\nostrel.access.key.secret=e2e-secret\nostrel.client.id=c\n"
               "ostrel.user.id=u\nostrel.token.endpoint.url=" +
                   account.tokenUrl() + "\n");
    return home
        .write("application.conf", "qev.environments.e2e {\n  token-endpoint-url = \"" + account.tokenUrl() +
                                       "\"\n  environment = staging\n  api-lookup-url = \"" + lookupUrl + "\"\n}\n")
        .string();
}

}  // namespace qev::test
