/*
 * Implements a command that GETs one path of the config API and shows status and body. executeJson
 * builds a JSON object from the answer, and the two format methods read the same object back by
 * key, so a renamed key must change in all three. One class serves several client modes, chosen at
 * construction.
 */
#include "FetchCommand.h"

#include <string>
#include <vector>

#include "ConfigApi.h"
#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/JsonCommand.h"

namespace qev::testcli {

namespace {

using namespace ostrel::platform::cli;

class Fetch : public JsonCommand {
public:
    explicit Fetch(ClientConfigurationMode mode) : JsonCommand({.scope = ScopeFeature::OPTION}), mode_(mode) {}
    ClientConfigurationMode getClientConfigurationMode() const override { return mode_; }
    std::string getDescription() const override { return "Sends a signed GET to the platform and prints the answer"; }
    void declareOptions(CommandOptions& options) override {
        options.mainParameter(path_)
            .description("The path below the API's base URL")
            .arity(1)
            .required()
            .placeholder("path");
    }
    boost::json::object executeJson(ExecutionContext& context) override {
        // front() relies on the main parameter being required with arity 1. With no accepted
        // statuses passed, an unsuccessful answer throws here and no result is built.
        auto response = getFromConfigApi(context, path_.front());
        boost::json::object result;
        result["status"] = response.status;
        result["body"] = bodyOf(response);
        return result;
    }
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper&) override {
        // as_int64 throws for any other JSON kind, so the status must be stored as a signed
        // integer.
        return "Status: " + std::to_string(result.at("status").as_int64()) + base::LINE_SEPARATOR +
               std::string(result.at("body").as_string());
    }
    std::string formatJsonAsQuiet(const boost::json::object& result) override {
        return std::to_string(result.at("status").as_int64());
    }

private:
    ClientConfigurationMode mode_;
    std::vector<std::string> path_;
};

}  // namespace

std::unique_ptr<BaseCommand> makeFetchCommand(ClientConfigurationMode mode) {
    return std::make_unique<Fetch>(mode);
}

}  // namespace qev::testcli
