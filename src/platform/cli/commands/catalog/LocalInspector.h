#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/commands/catalog/Inspector.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::local::common::server {
class ServerBase;
}  // namespace ostrel::platform::data::local::common::server

namespace ostrel::platform::cli {
class ConsolePrinter;
class ExecutionContext;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::commands::catalog {

// The inspector web app that the running local data service serves; inspect blocks until the service ends.
class LocalInspector final : public Inspector {
public:
    using QueryParameters = std::vector<std::pair<std::string, std::string>>;

    // `extraQuery` is appended to the address after the inspected resources (the service's per-run access key
    // for its token endpoint, when it has one).
    LocalInspector(std::shared_ptr<data::local::common::server::ServerBase> service, std::string environment,
                   std::optional<zri::ZRI> catalog, std::optional<std::string> layer, const ConsolePrinter& console,
                   BrowserOpener opener, QueryParameters extraQuery = {});

    // Opens the address, then waits until the service ends. A service that is not bound to a loopback address is
    // refused: the inspector's APIs act with the user's token.
    void inspect() override;

    // The run's local data service, started on first use (ExecutionContext::supplyAndStartLocalDataService).
    static std::shared_ptr<data::local::common::server::ServerBase> runningService(ExecutionContext& context);
    // The query parameters that the running service needs in the inspector's address (the per-run key of its token
    // endpoint).
    static QueryParameters launchParameters(ExecutionContext& context);

    // baseUrl + "/inspector/?environment=" + environment [+ "&zri0=" + catalog] [+ "&layer0=" + layer], then the
    // extra parameters; every name and value percent-encoded.
    static std::string inspectorAddress(const std::string& baseUrl, const std::string& environment,
                                        const std::optional<zri::ZRI>& catalog, const std::optional<std::string>& layer,
                                        const QueryParameters& extraQuery = {});

private:
    std::shared_ptr<data::local::common::server::ServerBase> service_;
    std::string environment_;
    std::optional<zri::ZRI> catalog_;
    std::optional<std::string> layer_;
    const ConsolePrinter& console_;
    BrowserOpener opener_;
    QueryParameters extraQuery_;
};

}  // namespace ostrel::platform::cli::commands::catalog
