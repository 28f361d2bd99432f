#pragma once

#include <string>

#include "platform/cli/apiclient/ClientFactoryBase.h"

namespace ostrel::platform::cli::apiclient {

// The client factory of the API lookup service, at the lookup URL of the run's credentials. Its clients are
// lookup::api::PlatformApi and lookup::api::ResourcesApi.
class ApiLookupClientFactory final : public ClientFactoryBase {
public:
    // The token is asked for without scope.
    explicit ApiLookupClientFactory(ExecutionContext& context);
    // The token is asked for the run's scope when `useScope` is set.
    ApiLookupClientFactory(ExecutionContext& context, bool useScope);

    std::string getEndpoint() const override { return endpoint_; }

    // The lookup service's base URL for the credentials' API lookup URL: the URL with a final "/lookup/v1" (and
    // trailing slashes) left out, then "/lookup/v1", so that a configured host alone serves as well.
    static std::string lookupEndpoint(const std::string& apiLookupUrl);

protected:
    void init(ExecutionContext& context) override;

private:
    std::string endpoint_;
};

}  // namespace ostrel::platform::cli::apiclient
