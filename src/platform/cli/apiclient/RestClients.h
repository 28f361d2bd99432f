#pragma once

#include <functional>
#include <typeindex>
#include <typeinfo>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::apiclient {

// The one provider of a run's REST clients (RunServices::restClients). A command asks for the client of a REST
// interface by the factory that makes it; production makes it then, with that factory (API lookup and sign-in on
// first use, so after the command's own checks). A test installs a provider that answers with in-memory clients.
class RestClients {
public:
    virtual ~RestClients() = default;
    // The client of the service of `factory` for the run; `make` builds it the production way.
    virtual RestClient client(ExecutionContext& context, std::type_index factory,
                              const std::function<RestClient()>& make) = 0;
};

// The run's provider: the one its services name, else the production one.
RestClients& restClientsOf(ExecutionContext& context);

// The client of REST interface `Api` from the service of `Factory`, which production constructs as
// Factory(context, args...).
template <class Factory, class Api, class... Args>
RestClient restClient(ExecutionContext& context, const Args&... args) {
    return restClientsOf(context).client(context, typeid(Factory), [&] {
        Factory factory(context, args...);
        return factory.template clientFor<Api>();
    });
}

}  // namespace ostrel::platform::cli::apiclient
