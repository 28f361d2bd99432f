#include "platform/cli/commands/service/ServiceUpload.h"

#include <algorithm>

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/service/ServiceResults.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::service {

void ServiceUpload::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(params_)
        .arity(static_cast<int>(std::max(manifest_, apiSpec_) + 1))
        .required()
        .placeholder(parameters_.substr(1, parameters_.size() - 2))
        .description(parameters_);
    options.option("--version-description", versionDescription_).description("Version description message");
}

boost::json::object ServiceUpload::executeJson(ExecutionContext& context) {
    const std::filesystem::path manifest = base::fs::pathFromUtf8(params_.at(manifest_));
    const std::filesystem::path apiSpec = base::fs::pathFromUtf8(params_.at(apiSpec_));
    checkReadable({manifest, apiSpec});
    return toJSON(send(context, manifest, apiSpec, UUIDUtil::randomUUID()));
}

std::string ServiceUpload::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return "Service has been " + done_ + base::LINE_SEPARATOR + "ZRI: " + format.formatZri(requiredText(result, "zri"));
}

std::string ServiceUpload::formatJsonAsQuiet(const boost::json::object& result) {
    return requiredText(result, "zri");
}

}  // namespace ostrel::platform::cli::commands::service
