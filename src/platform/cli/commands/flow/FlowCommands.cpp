#include "platform/cli/commands/flow/FlowCommands.h"

#include "base/LineSeparator.h"
#include "base/log/Log.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/catalog/Show.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/cli/validators/ZriValidator.h"
#include "platform/data/client/service/config/DefaultConfigService.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::flow {

void declareRequiredParameters(CommandOptions& options, std::vector<std::string>& params, int arity,
                               const std::string& placeholder, std::shared_ptr<const IParameterValidator> check) {
    options.valueSeparator("=");
    options.mainParameter(params)
        .arity(arity)
        .required()
        .placeholder(placeholder)
        .description("<" + placeholder + ">")
        .validator(check ? std::move(check) : std::make_shared<RequiredFieldValidator>());
}

void declareZriParameter(CommandOptions& options, std::vector<std::string>& params, std::string_view name) {
    declareRequiredParameters(options, params, 1, std::string(name), std::make_shared<ZriValidator>());
}

std::string parsedZri(const std::string& text) {
    return zri::ZRI::fromString(text).toString();
}

bool isBlank(const std::optional<std::string>& value) {
    return !value || base::text::trim(*value).empty();
}

std::string textOf(const boost::json::object& json, std::string_view key) {
    return ConsoleFormatHelper::optString(json, key);
}

std::string flowDetails(const ConsoleFormatHelper& format, const boost::json::object& flow) {
    const auto catalog = [&format](const boost::json::object& resource) -> std::string {
        std::optional<catalog::ShownCatalog> shown;
        try {
            static const base::log::Logger log = base::log::getLogger("FlowUtil");
            shown.emplace(catalog::ShownCatalog{
                data::client::service::config::DefaultConfigService::unmarshalConfig(resource, log)});
        } catch (const std::exception&) {
            // A catalog definition without the fields of a created catalog: its plain fields, each on a line of
            // its own as the catalog lines are.
            std::string lines;
            format.generateContentInListFormat(resource, FlowUtil::LABEL_WIDTH, 0, lines, false, true);
            const std::string_view separator = base::LINE_SEPARATOR;
            if (lines.ends_with(separator)) lines.resize(lines.size() - separator.size());
            return lines.empty() ? lines : std::string(separator) + lines;
        }
        return catalog::Show::formatCatalog(*shown, format);
    };
    return FlowUtil::getFlowDetailsInVerboseMode(format, flow, catalog);
}

}  // namespace ostrel::platform::cli::commands::flow
