#pragma once

#include <boost/json.hpp>
#include <string>

#include "platform/cli/Command.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::permission::access::filter {

// "permission access filter list": the filters of the first page the service answers, each as a filter block and
// an empty line; --json prints the page's items alone, --quiet their zri values.
class List final : public TextCommand {
public:
    static constexpr int JSON_INDENT_FACTOR = 4;

    List() : TextCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override {
        return "Lists the access filters available to be attached to a realm";
    }
    std::string executeVerbose(ExecutionContext& context) override;
    // The text chosen by executeVerbose for every format.
    std::string formatVerboseAsQuiet(const std::string& text) override { return text; }

    boost::json::object executeJson(ExecutionContext& context);
    // "" for a page without items.
    static std::string formatJson(const boost::json::object& page, const ConsoleFormatHelper& format);
    // A page without items fails with the JSON reader's error.
    static std::string formatJsonAsQuiet(const boost::json::object& page);
};

}  // namespace ostrel::platform::cli::commands::permission::access::filter
