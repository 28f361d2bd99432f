#include "platform/cli/commands/service/ServiceResults.h"

#include <exception>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "base/fs/Utf8Path.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/tav/api/ServiceApi.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::service {

std::string requiredText(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (value == nullptr || value->is_null()) {
        throw std::runtime_error("The answer has no value for " + std::string(key));
    }
    return ConsoleFormatHelper::valueText(value);
}

std::string textOf(const boost::json::object& object, std::string_view key) {
    return ConsoleFormatHelper::optString(object, key);
}

const boost::json::array& arrayOf(const boost::json::object& object, std::string_view key) {
    static const boost::json::array empty;
    const auto* value = object.if_contains(key);
    return value != nullptr && value->is_array() ? value->get_array() : empty;
}

apiclient::RestClient publicServiceClient(ExecutionContext& context) {
    return apiclient::restClient<apiclient::TAVClientFactory, tav::api::ServiceApi>(context);
}

void checkReadable(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        std::string problem;
        std::error_code error;
        const auto status = std::filesystem::status(file, error);
        if (!std::filesystem::exists(status)) {
            problem = base::fs::utf8FromPath(file);
        } else if (std::filesystem::is_directory(status)) {
            problem = base::fs::utf8FromPath(file) + " is a directory";
        } else if (!std::ifstream(file, std::ios::binary)) {
            problem = base::fs::utf8FromPath(file) + " cannot be opened for reading";
        }
        if (problem.empty()) continue;
        try {
            throw std::runtime_error(problem);
        } catch (...) {
            std::throw_with_nested(std::runtime_error("Cannot read bytes from the manifest or spec"));
        }
    }
}

}  // namespace ostrel::platform::cli::commands::service
