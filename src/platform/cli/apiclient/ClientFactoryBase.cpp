/*
 * Runs one preparation sequence for a REST client factory and keeps the resulting assembler, from
 * which clients are built later. Each construct form only fills a Steps value saying what to
 * supply or leave out, and run carries it out. The order matters: init comes before getEndpoint,
 * so an override can store there the base URL that getEndpoint returns.
 */
#include "platform/cli/apiclient/ClientFactoryBase.h"

#include <ostream>
#include <stdexcept>

#include "platform/cli/AppInfo.h"
#include "platform/cli/LoggerUtils.h"
#include "platform/cli/credentials/Credentials.h"

namespace ostrel::platform::cli::apiclient {

// The returned callbacks refer to the context and its error stream, so the context must outlive
// whatever calls them.
ApiClientHelper::Services runServicesOf(ExecutionContext& context) {
    ApiClientHelper::Services services;
    services.connection = context.services().connection;
    services.clock = context.services().clock;
    services.outputFormat = [&context] { return context.output().format(); };
    std::ostream* err = &context.output().errorStream();
    services.logSink = [err](const std::string& line) {
        *err << line;
        err->flush();
    };
    return services;
}

const ApiClientHelper& ClientFactoryBase::apiClientHelper() const {
    if (!apiClientHelper_) throw std::logic_error("A client factory was used before its construction ran");
    return *apiClientHelper_;
}

// As this runs inside a concrete factory's constructor, virtual calls reach the overrides of the
// class under construction, not those of a class derived further.
void ClientFactoryBase::run(ExecutionContext& context, const Steps& steps) {
    if (steps.callInit) {
        if (steps.resource) {
            init(context, *steps.resource);
        } else {
            init(context);
        }
    }
    logLevel_ = LoggerUtils::getLogLevelBySystemEnv(context.environment());
    // Also called when the token is given, so an exception from here ends the construction in that
    // case too.
    context.getCredentials();
    const std::string token =
        steps.token ? *steps.token : context.getToken(steps.useScope.value_or(isScopeSupported())).tokenString;
    const std::string baseUrl = steps.baseUrl ? *steps.baseUrl : getEndpoint();
    auto proxy = context.getProxySettings();
    // Assigned last: if an earlier step throws, no assembler is stored.
    apiClientHelper_ = std::make_unique<ApiClientHelper>(
        baseUrl, std::make_shared<AuthorizationTokenInterceptor>(token),
        std::make_shared<UserAgentInterceptor>(AppInfo::getUserAgent()), std::move(proxy), runServicesOf(context));
}

void ClientFactoryBase::construct(ExecutionContext& context) {
    run(context, Steps{});
}

void ClientFactoryBase::construct(ExecutionContext& context, bool useScope) {
    Steps steps;
    steps.useScope = useScope;
    run(context, steps);
}

void ClientFactoryBase::constructWithToken(ExecutionContext& context, const std::string& token) {
    Steps steps;
    steps.token = token;
    run(context, steps);
}

void ClientFactoryBase::constructWithEndpoint(const std::string& baseUrl, ExecutionContext& context) {
    Steps steps;
    steps.callInit = false;
    steps.baseUrl = baseUrl;
    run(context, steps);
}

void ClientFactoryBase::construct(ExecutionContext& context, const zri::ZRI& resource) {
    Steps steps;
    steps.resource = &resource;
    run(context, steps);
}

}  // namespace ostrel::platform::cli::apiclient
