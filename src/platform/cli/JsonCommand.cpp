#include "platform/cli/JsonCommand.h"

#include "base/json/JsonWriter.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli {

std::string JsonCommandBase::writeJson(const boost::json::object& result) {
    return base::json::writeIndented(result);
}

ConsoleFormatHelper JsonCommandBase::textFormatOf(ExecutionContext& context) {
    return context.console().format();
}

std::string JsonCommand::formatJsonAsQuiet(const boost::json::object&) {
    return "";
}

boost::json::object JsonCommandBase::parseObject(const std::string& text, const std::string& typeName) {
    boost::system::error_code error;
    boost::json::value parsed = boost::json::parse(text, error);
    if (error || !parsed.is_object()) throw std::runtime_error("Failed to serialize JSON object " + typeName);
    return std::move(parsed.as_object());
}

}  // namespace ostrel::platform::cli
