#include "platform/cli/commands/service/version/List.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/service/ServiceResults.h"
#include "platform/cli/tav/api/ServiceApi.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::service::version {

void List::declareOptions(CommandOptions& options) {
    options.mainParameter(params_).arity(1).required().placeholder("service ZRI").description("<service ZRI>");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const auto client = publicServiceClient(context);
    const auto versions =
        tav::api::ServiceApi::getServiceVersions(client, params_.at(SERVICE_ZRI_PARAMS_INDEX), UUIDUtil::randomUUID());
    boost::json::array items;
    if (versions) {
        for (const auto& version : *versions) items.push_back(toJSON(version));
    }
    return {{SERVICE_VERSIONS_FIELD, std::move(items)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    std::string out = format.bold(ConsoleFormatHelper::padRight("version", 10)) +
                      format.bold(ConsoleFormatHelper::padRight("updated", 30)) + format.bold("versionDescription");
    static const boost::json::object none;
    for (const auto& item : arrayOf(result, SERVICE_VERSIONS_FIELD)) {
        const auto& version = item.is_object() ? item.get_object() : none;
        out += base::LINE_SEPARATOR + ConsoleFormatHelper::padRight(requiredText(version, "version") + " ", 10) +
               ConsoleFormatHelper::padRight(textOf(version, "updated") + " ", 30) +
               textOf(version, "versionDescription");
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    return joinedTexts(arrayOf(result, SERVICE_VERSIONS_FIELD), "version");
}

}  // namespace ostrel::platform::cli::commands::service::version
