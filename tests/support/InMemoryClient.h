#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/http/Connection.h"
#include "platform/cli/LoggerUtils.h"
#include "platform/cli/apiclient/ApiClientHelper.h"
#include "platform/cli/apiclient/ClientFactoryBase.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestClients.h"
#include "support/MockConnection.h"
#include "support/SleepRecordingClock.h"

namespace support {

// A connection that answers from a script held in memory: the answers of each "METHOD path?query" (below the
// client's base URL) in the order given, the last one repeated; a request the script does not name is answered 404.
// It records every request it received.
class ScriptedConnection : public base::http::Connection {
public:
    static constexpr const char* BASE_URL = "http://in-memory";

    ScriptedConnection& on(const std::string& requestLine, base::http::Response response) {
        const std::lock_guard lock(mutex_);
        script_[requestLine].push_back(std::move(response));
        return *this;
    }
    ScriptedConnection& onJson(const std::string& requestLine, std::string json, int status = 200) {
        return on(requestLine, answer(status, std::move(json)));
    }

    base::http::Response execute(const base::http::Request& request) override {
        const std::lock_guard lock(mutex_);
        requests_.push_back(request);
        auto found = script_.find(lineOf(request));
        if (found == script_.end()) return answer(404, R"({"title":"not scripted"})");
        base::http::Response response = found->second.front();
        if (found->second.size() > 1) found->second.pop_front();
        return response;
    }

    // The request lines received so far, in order.
    std::vector<std::string> requestLines() const {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> lines;
        for (const auto& request : requests_) lines.push_back(lineOf(request));
        return lines;
    }
    std::vector<base::http::Request> requests() const {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    static std::string lineOf(const base::http::Request& request) {
        std::string url = request.url;
        if (url.rfind(BASE_URL, 0) == 0) url = url.substr(std::string(BASE_URL).size());
        return request.method + " " + url;
    }

    mutable std::mutex mutex_;
    std::map<std::string, std::deque<base::http::Response>> script_;
    std::vector<base::http::Request> requests_;
};

// A REST client over `connection`, at ScriptedConnection::BASE_URL, with the frame's interceptors, encoders, error
// decoder and retries, a clock that never sleeps and no sign-in.
inline ostrel::platform::cli::apiclient::RestClient inMemoryClient(std::shared_ptr<base::http::Connection> connection) {
    using namespace ostrel::platform::cli;
    apiclient::ApiClientHelper::Services services;
    services.connection = [connection](const base::http::ClientSettings&) { return connection; };
    services.clock = std::make_shared<qev::test::SleepRecordingClock>();
    services.outputFormat = [] { return OutputFormat::VERBOSE; };
    services.logSink = [](const std::string&) {};
    return apiclient::ApiClientHelper(ScriptedConnection::BASE_URL,
                                      std::make_shared<apiclient::AuthorizationTokenInterceptor>("in-memory-token"),
                                      std::make_shared<apiclient::UserAgentInterceptor>("qev-tests"), std::nullopt,
                                      services)
        .buildClient({}, LogLevel::OFF);
}

// The provider of a run's REST clients that answers each factory installed with an in-memory client over its
// connection, assembled as production assembles it for the run (interceptors, the run's output format, log and clock)
// but without API lookup or sign-in; a factory not installed is made the production way.
class InMemoryClients : public ostrel::platform::cli::apiclient::RestClients {
public:
    // `bodyEncoder`: the service's own body encoder (its interfaces' bodyEncoder()), none for the frame's.
    template <class Factory>
    InMemoryClients& install(std::shared_ptr<base::http::Connection> connection,
                             std::shared_ptr<const ostrel::platform::cli::apiclient::BodyEncoder> bodyEncoder = nullptr) {
        const std::lock_guard lock(mutex_);
        connections_.insert_or_assign(std::type_index(typeid(Factory)), Installed{std::move(connection), std::move(bodyEncoder)});
        return *this;
    }

    ostrel::platform::cli::apiclient::RestClient client(
        ostrel::platform::cli::ExecutionContext& context, std::type_index factory,
        const std::function<ostrel::platform::cli::apiclient::RestClient()>& make) override {
        using namespace ostrel::platform::cli;
        std::shared_ptr<base::http::Connection> connection;
        std::shared_ptr<const apiclient::BodyEncoder> bodyEncoder;
        {
            const std::lock_guard lock(mutex_);
            auto found = connections_.find(factory);
            if (found == connections_.end()) return make();
            connection = found->second.connection;
            bodyEncoder = found->second.bodyEncoder;
        }
        auto services = apiclient::runServicesOf(context);
        services.connection = [connection](const base::http::ClientSettings&) { return connection; };
        return apiclient::ApiClientHelper(ScriptedConnection::BASE_URL,
                                          std::make_shared<apiclient::AuthorizationTokenInterceptor>("in-memory-token"),
                                          std::make_shared<apiclient::UserAgentInterceptor>("qev-tests"), std::nullopt,
                                          services)
            .buildClient({}, LoggerUtils::getLogLevelBySystemEnv(context.environment()), bodyEncoder);
    }

private:
    std::mutex mutex_;
    struct Installed {
        std::shared_ptr<base::http::Connection> connection;
        std::shared_ptr<const ostrel::platform::cli::apiclient::BodyEncoder> bodyEncoder;
    };
    std::map<std::type_index, Installed> connections_;
};

}  // namespace support
