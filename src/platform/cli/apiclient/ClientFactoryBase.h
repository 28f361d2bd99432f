#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/LogLevel.h"
#include "platform/cli/apiclient/ApiClientHelper.h"
#include "platform/cli/apiclient/RestInterface.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::apiclient {

// The common base of the REST client factories. A concrete factory calls one `construct` form first in its own
// constructor; it runs, in order: `init` (finds the base URL, as a rule by API lookup), the run's request-log
// verbosity (QEV_VERBOSE), the credentials, the bearer token (for the run's scope when `isScopeSupported`; the run
// keeps one token per scope, so factories of one run share it), the base URL (`getEndpoint`), the proxy and the user
// agent, and prepares the client assembler. `build<Api>()` then gives the client of a REST interface (RestInterface.h);
// an interface may have a static `bodyEncoder()` that replaces the form and JSON encoders.
class ClientFactoryBase {
public:
    virtual ~ClientFactoryBase() = default;
    ClientFactoryBase(const ClientFactoryBase&) = delete;
    ClientFactoryBase& operator=(const ClientFactoryBase&) = delete;

    template <class Api>
    RestClient build() const {
        return clientFor<Api>();
    }
    // The client of the REST interface `Api` (its declarations).
    template <class Api>
    RestClient clientFor() const {
        static_assert(std::is_base_of_v<RestInterface, Api>, "a REST interface declared over RestInterface");
        std::shared_ptr<const BodyEncoder> encoder;
        if constexpr (requires { Api::bodyEncoder(); }) encoder = Api::bodyEncoder();
        return apiClientHelper().buildClient(getClientBuilder(), logLevel_, std::move(encoder));
    }

    LogLevel logLevel() const { return logLevel_; }
    const ApiClientHelper& apiClientHelper() const;

protected:
    ClientFactoryBase() = default;

    void construct(ExecutionContext& context);
    // The token asked for with `useScope` instead of isScopeSupported().
    void construct(ExecutionContext& context, bool useScope);
    // The given token; no token is asked for.
    void constructWithToken(ExecutionContext& context, const std::string& token);
    // The given base URL; `init` is not called.
    void constructWithEndpoint(const std::string& baseUrl, ExecutionContext& context);
    // `init` for one resource.
    void construct(ExecutionContext& context, const zri::ZRI& resource);

    virtual std::string getEndpoint() const = 0;
    // The request options of the service's clients.
    virtual RequestOptions getClientBuilder() const { return {}; }
    virtual void init(ExecutionContext&) {}
    virtual void init(ExecutionContext&, const zri::ZRI&) {}
    virtual bool isScopeSupported() const { return false; }

private:
    struct Steps {
        bool callInit = true;
        const zri::ZRI* resource = nullptr;
        std::optional<bool> useScope;
        std::optional<std::string> token;
        std::optional<std::string> baseUrl;
    };
    void run(ExecutionContext& context, const Steps& steps);

    LogLevel logLevel_ = LogLevel::OFF;
    std::unique_ptr<ApiClientHelper> apiClientHelper_;
};

// The assembler's services of a run: its connection factory and clock, its output format at assembly time and its
// standard error as the request log.
ApiClientHelper::Services runServicesOf(ExecutionContext& context);

}  // namespace ostrel::platform::cli::apiclient
