#include "platform/cli/commands/local/Server.h"

#include <exception>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/log/Log.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/local/UntilInterrupted.h"
#include "platform/cli/exception/ConfigFileException.h"
#include "platform/cli/validators/PortValidator.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"
#include "platform/data/local/dataservice/server/token/TokenServlet.h"

namespace ostrel::platform::cli::commands::local {

void Server::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.option("--port", port_)
        .description("Server TCP port. By default the first available port from 31005 is used")
        .validateWith<PortValidator>();
    options.flag("--offline-mode", offlineMode_)
        .description("Starts the server in offline mode. Remote catalogs will not be accessible");
}

std::string Server::executeVerbose(ExecutionContext& context) {
    context.startLocalDataServiceOn(port_, true);
    // A failure to start goes on unchanged; one for want of credentials says how to start without them.
    auto service = context.localDataService();
    if (!service) {
        try {
            service = context.supplyAndStartLocalDataService();
        } catch (const ConfigFileException& e) {
            if (offlineMode_) throw;
            throw ConfigFileException(std::string(e.what()) + base::LINE_SEPARATOR + OFFLINE_MODE_HINT);
        }
    }
    try {
        // The interrupt is handled before anything shows: a CTRL-C as soon as the address or the prompt shows stops
        // the server gracefully.
        untilInterrupted(*service, [&] {
            const std::string url = service->url();
            context.console().printDefault("Local Data server running at " + url);
            // The token endpoint hands a real token only to callers that show this key; shown once, here, and only on
            // a terminal: output to a pipe or a file tends to end in logs.
            if (service->config().forwardRemoteRequests) {
                using data::local::dataservice::server::token::TokenServlet;
                context.console().printDefault(
                    "Token endpoint " + url + "/oauth/ key (header " + std::string(TokenServlet::KeyHeader) + "): " +
                    (context.outputIsTerminal() ? TokenServlet::processKey()
                                                : std::string(base::log::SECRET_MASK) + " (shown on a terminal only)"));
            }
            if (outputFormatIn(context) == OutputFormat::QUIET) {
                context.output().line(url);
                context.output().flush();
            }
            context.console().printDefault("Press CTRL-C to stop the server...");
            service->join();
        });
        // A clean stop leaves none of this process's lock files in the catalog folder.
        service->releaseLockFiles();
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
    return "";
}

}  // namespace ostrel::platform::cli::commands::local
